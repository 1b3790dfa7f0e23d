import QtQuick
import Velandra

// "Browser": the browsers paired with Velandra, each revocable at once, and the step that
// lets the browsers of this computer start the extension's host.
SettingsSection {
    id: section

    title: "Browser"

    BrowserSettingsController {
        id: controller
    }

    Repeater {
        model: controller.browsers

        SettingsRow {
            id: browserRow

            required property var modelData

            objectName: "pairedBrowserRow"
            icon: "web"
            title: browserRow.modelData.name
            subtitle: browserRow.modelData.lastUsed
            trailing: Component {
                LinkButton {
                    objectName: "revokeBrowserButton"
                    text: "Revoca"
                    // The linter of Qt 6.4 cannot resolve ids of this file inside a
                    // delegate, which QML itself does.
                    // qmllint disable unqualified
                    Accessible.name: "Revoca " + browserRow.modelData.name
                    onClicked: controller.revoke(browserRow.modelData.id)
                    // qmllint enable unqualified
                }
            }
        }
    }
    SettingsRow {
        objectName: "installBrowserHostRow"
        icon: "extension"
        title: "Collega i browser di questo computer"
        subtitle: controller.installLine
        accent: true
        tappable: true
        onTapped: controller.installHosts()
    }
}
