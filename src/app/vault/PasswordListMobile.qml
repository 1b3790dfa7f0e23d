import QtQuick
import QtQuick.Layouts
import Velandra

// The vault on a narrow window: the title, the search field, the category chips and the
// sort controls, then the list, above the bottom bar. Opened from a dashboard tile it starts
// on that category.
Item {
    id: page

    objectName: "passwordListMobile"

    property string initialCategory

    VaultListController {
        id: listController

        Component.onCompleted: {
            if (page.initialCategory !== "")
                listController.chooseCategory(page.initialCategory);
        }
    }

    VaultScreenGate {
        anchors.fill: parent
        controller: listController
        vault: layout
    }

    // qmllint disable unqualified
    Component {
        id: layout

        AuroraBackground {
            id: screen

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.margins: 16
                    Layout.topMargin: 24
                    spacing: 12

                    Text {
                        text: "Password"
                        color: ThemePalette.onSurface
                        font.pixelSize: 28
                        font.weight: Font.Bold
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }

                    CustomTextField {
                        id: search

                        Layout.fillWidth: true
                        objectName: "searchField"
                        icon: "search"
                        label: "Cerca"
                        text: listController.searchText
                        onEdited: listController.searchText = search.text
                    }

                    CategoryChips {
                        Layout.fillWidth: true
                        controller: listController
                    }

                    ListHeadingBar {
                        Layout.fillWidth: true
                        controller: listController
                    }

                    GlassPanel {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        radius: 20
                        padding: 4

                        PasswordListBody {
                            anchors.fill: parent
                            controller: listController
                        }
                    }
                }

                AppNavBar {
                    Layout.fillWidth: true
                    current: ShellController.Vault
                }
            }
        }
    }
}
