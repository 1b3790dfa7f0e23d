import QtQuick
import QtQuick.Layouts
import Velandra

// The vault on a wide window: the navigation rail at the left, then the greeting, the
// category cards, the toolbar (search, sort, "Nuova password") and the list.
Item {
    id: page

    objectName: "passwordListDesktop"

    // On: only the favourites, as with the "Preferiti" chip.
    property alias favoritesOnly: listController.favoritesOnly
    // "Benvenuto" right after sign-up (the session gate knows), "Bentornato" otherwise.
    property string greeting: "Bentornato"

    VaultListController {
        id: listController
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

            RowLayout {
                anchors.fill: parent
                spacing: 0

                DesktopNavRail {
                    Layout.fillHeight: true
                    current: ShellController.Vault
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.margins: 28
                    spacing: 18

                    Column {
                        Layout.fillWidth: true
                        spacing: 4

                        Text {
                            width: parent.width
                            objectName: "greeting"
                            textFormat: Text.StyledText
                            // Escaped: a name is the user's own text, and styled text would follow an <img> in it.
                            text: page.greeting + ", <b><font size=\"+2\">" + listController.displayName.replace(/&/g, "&amp;").replace(/</g, "&lt;") + "</font></b>"
                            color: ThemePalette.onSurface
                            font.pixelSize: 20
                            elide: Text.ElideRight
                            Accessible.role: Accessible.Heading
                            Accessible.name: page.greeting + ", " + listController.displayName
                        }
                        Text {
                            width: parent.width
                            text: "Metti al sicuro le tue password grazie al nostro metodo di cifratura!"
                            color: Qt.alpha(ThemePalette.onSurface, 0.7)
                            font.pixelSize: 14
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                        }
                    }

                    CategoryCards {
                        Layout.fillWidth: true
                        controller: listController
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12

                        SearchBox {
                            Layout.fillWidth: true
                            hint: "Cerca fra le tue password"
                            text: listController.searchText
                            onTextChanged: listController.searchText = text
                        }
                        SortControls {
                            controller: listController
                        }
                        AddPasswordButton {
                            objectName: "addPasswordButton"
                            onClicked: listController.addEntry()
                        }
                    }

                    ListHeadingBar {
                        Layout.fillWidth: true
                        controller: listController
                    }

                    GlassPanel {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        radius: 20
                        padding: 6
                        solidWhereSoftware: true

                        PasswordListBody {
                            anchors.fill: parent
                            controller: listController
                        }
                    }
                }
            }
        }
    }
}
