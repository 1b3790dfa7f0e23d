import QtQuick
import QtQuick.Layouts
import Velandra

// The details beyond the five fields: web addresses with "Apri", custom fields (hidden ones
// masked until shown) with copy, and the password history with show, copy and "Ripristina".
// A section without rows shows nothing.
ColumnLayout {
    id: extras

    required property EntryExtrasDetailsController controller

    spacing: 18

    SettingsSection {
        Layout.fillWidth: true
        title: "Indirizzi web"
        visible: extras.controller.addresses.length > 0

        Repeater {
            model: extras.controller.addresses

            // The linter of Qt 6.4 cannot resolve ids of this file inside a delegate,
            // which QML itself does.
            // qmllint disable unqualified
            DetailField {
                id: address

                required property string modelData
                required property int index

                label: address.index === 0 ? "Indirizzo principale" : "Indirizzo"
                icon: "link"
                value: address.modelData
                trailing: LinkButton {
                    objectName: "openAddressButton" + address.index
                    text: "Apri"
                    onClicked: extras.controller.openAddress(address.index)
                }
            }
            // qmllint enable unqualified
        }
    }

    SettingsSection {
        Layout.fillWidth: true
        title: "Campi personalizzati"
        visible: extras.controller.fields.length > 0

        Repeater {
            model: extras.controller.fields

            // qmllint disable unqualified
            DetailField {
                id: customField

                required property var modelData
                required property int index

                label: customField.modelData.name !== "" ? customField.modelData.name : "Campo"
                icon: customField.modelData.hidden ? "lock" : "label"
                value: customField.modelData.value
                monospace: customField.modelData.hidden
                trailing: [
                    IconAction {
                        visible: customField.modelData.hidden
                        objectName: "showFieldButton" + customField.index
                        glyph: customField.modelData.revealed ? "visibility_off" : "visibility"
                        label: customField.modelData.revealed ? "Nascondi campo" : "Mostra campo"
                        onClicked: extras.controller.toggleField(customField.index)
                    },
                    IconAction {
                        objectName: "copyFieldButton" + customField.index
                        glyph: "content_copy"
                        label: "Copia " + customField.label
                        onClicked: extras.controller.copyField(customField.index)
                    }
                ]
            }
            // qmllint enable unqualified
        }
    }

    SettingsSection {
        Layout.fillWidth: true
        title: "Cronologia password"
        visible: extras.controller.history.length > 0

        Repeater {
            model: extras.controller.history

            // qmllint disable unqualified
            DetailField {
                id: change

                required property var modelData
                required property int index

                label: change.modelData.replacedLabel !== "" ? change.modelData.replacedLabel : "Password precedente"
                icon: "history"
                value: change.modelData.password
                monospace: true
                trailing: [
                    IconAction {
                        objectName: "showHistoryButton" + change.index
                        glyph: change.modelData.revealed ? "visibility_off" : "visibility"
                        label: change.modelData.revealed ? "Nascondi password precedente" : "Mostra password precedente"
                        onClicked: extras.controller.toggleHistory(change.index)
                    },
                    IconAction {
                        objectName: "copyHistoryButton" + change.index
                        glyph: "content_copy"
                        label: "Copia password precedente"
                        onClicked: extras.controller.copyHistory(change.index)
                    }
                ]
                // Under the value, so a narrow window keeps room for it.
                footer: LinkButton {
                    objectName: "restoreHistoryButton" + change.index
                    leftPadding: 0
                    text: "Ripristina"
                    enabled: !extras.controller.saving
                    onClicked: extras.controller.restoreHistory(change.index)
                }
            }
            // qmllint enable unqualified
        }
    }
}
