import QtQuick
import Velandra

// The vault on a narrow window: the title, the search field, the category chips and the
// sort controls, then the list, above the bottom bar. Opened from a dashboard tile it starts
// on that category.
Item {
    id: page

    objectName: "passwordListMobile"

    property string initialCategory
    // On: only the favourites, as with the "Preferiti" chip.
    property alias favoritesOnly: listController.favoritesOnly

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

            // The fixed rows are a positioner and the list takes what is left by anchors: in
            // a layout the rows kept the heights they had before their content was in place
            // (none for the search field, the loading ring's for the chips), and the chips and
            // sort controls were drawn over the search field and the first rows.
            Column {
                id: header

                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: 16
                anchors.topMargin: 24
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

                    width: header.width
                    objectName: "searchField"
                    icon: "search"
                    label: "Cerca"
                    searchField: true
                    text: listController.searchText
                    onEdited: listController.searchText = search.text
                }

                CategoryChips {
                    width: header.width
                    controller: listController
                }

                ListHeadingBar {
                    width: header.width
                    controller: listController
                }
            }

            GlassPanel {
                anchors.top: header.bottom
                anchors.topMargin: 12
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: bar.top
                anchors.margins: 16
                radius: 20
                padding: 4

                PasswordListBody {
                    anchors.fill: parent
                    controller: listController
                }
            }

            AppNavBar {
                id: bar

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                current: ShellController.Vault
            }
        }
    }
}
