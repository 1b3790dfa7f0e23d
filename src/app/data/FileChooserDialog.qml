import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// Where to read an import from or write an export to: the folder's list, the file's name
// (filled with the suggested one for a save) and, before an existing file is replaced, the
// question. The controller decides; this only draws it.
DataDialogFrame {
    id: chooser

    required property FileChooserController controller
    readonly property bool saving: chooser.controller.mode === FileChooserController.Save
    readonly property string title: chooser.controller.title

    objectName: "fileChooser"
    visible: chooser.controller.active
    onClosed: chooser.controller.cancel()
    onOpened: {
        name.text = chooser.controller.fileName;
        name.focusInput();
        // The suggested name is selected up to its extension, so typing replaces only the name.
        const dot = name.text.lastIndexOf(".");
        name.inputItem.select(0, dot > 0 ? dot : name.text.length);
    }

    Connections {
        target: chooser.controller

        function onChanged() {
            if (name.text !== chooser.controller.fileName)
                name.text = chooser.controller.fileName;
        }
    }

    ColumnLayout {
        width: chooser.availableWidth
        spacing: 12

        Text {
            Layout.fillWidth: true
            text: chooser.title
            color: ThemePalette.onSurface
            font.pixelSize: 19
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 4

            IconButton {
                objectName: "fileChooserUpButton"
                iconName: "arrow_upward"
                label: "Cartella superiore"
                onClicked: chooser.controller.goUp()
            }
            IconButton {
                iconName: "home"
                label: "Cartella home"
                onClicked: chooser.controller.goHome()
            }
            Text {
                objectName: "fileChooserFolder"
                Layout.fillWidth: true
                text: chooser.controller.folder
                color: ThemePalette.onSurfaceVariant
                font.pixelSize: 13
                elide: Text.ElideLeft
            }
        }

        ListView {
            id: listing

            objectName: "fileChooserList"
            Layout.fillWidth: true
            Layout.preferredHeight: 260
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: chooser.controller.entries
            keyNavigationEnabled: true
            activeFocusOnTab: true
            Keys.onReturnPressed: {
                const entry = chooser.controller.entries[listing.currentIndex];
                if (entry)
                    chooser.controller.pick(entry.name);
            }
            ScrollBar.vertical: ScrollBar {}

            delegate: ItemDelegate {
                id: row

                required property var modelData
                required property int index
                // Reached through the row: Qt 6.4's qmllint flags outer ids inside delegate
                // handlers.
                // qmllint disable unqualified
                readonly property FileChooserController controller: chooser.controller
                // qmllint enable unqualified

                width: row.ListView.view.width
                height: 40
                highlighted: row.ListView.isCurrentItem && row.ListView.view.activeFocus
                onClicked: {
                    row.ListView.view.currentIndex = row.index;
                    row.controller.pick(row.modelData.name);
                }
                Accessible.name: row.modelData.name

                contentItem: RowLayout {
                    spacing: 10

                    Icon {
                        name: row.modelData.folder ? "folder" : "description"
                        size: 20
                        color: row.modelData.folder ? ThemePalette.primary : ThemePalette.onSurfaceVariant
                    }
                    Text {
                        Layout.fillWidth: true
                        text: row.modelData.name
                        color: ThemePalette.onSurface
                        font.pixelSize: 14
                        elide: Text.ElideMiddle
                    }
                    Text {
                        // The size and date give way to the name in a narrow window.
                        visible: !row.modelData.folder && chooser.width > 420
                        text: row.modelData.folder ? "" : row.modelData.size + " · " + row.modelData.modified
                        color: ThemePalette.onSurfaceVariant
                        font.pixelSize: 12
                    }
                }
                background: Rectangle {
                    radius: 8
                    color: row.highlighted || row.hovered ? Qt.alpha(ThemePalette.onSurface, 0.08) : "transparent"
                }
            }

            Text {
                anchors.centerIn: parent
                visible: listing.count === 0
                text: "Cartella vuota"
                color: ThemePalette.onSurfaceVariant
                font.pixelSize: 13
            }
        }

        CustomTextField {
            id: name

            objectName: "fileChooserNameField"
            Layout.fillWidth: true
            icon: "description"
            label: chooser.saving ? "Nome del file" : "Nome o percorso del file"
            errorText: chooser.controller.error
            onTextChanged: chooser.controller.fileName = name.text
            onSubmitted: chooser.controller.replaceQuestion !== "" ? chooser.controller.confirmReplace()
                                                                   : chooser.controller.accept()
        }

        Text {
            objectName: "fileChooserReplaceQuestion"
            Layout.fillWidth: true
            visible: text !== ""
            text: chooser.controller.replaceQuestion
            color: ThemePalette.onSurface
            font.pixelSize: 14
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 12

            LinkButton {
                objectName: "fileChooserCancelButton"
                text: "Annulla"
                onClicked: chooser.controller.cancel()
            }
            CustomButton {
                objectName: "fileChooserAcceptButton"
                Layout.preferredWidth: 150
                text: chooser.controller.replaceQuestion !== "" ? "Sostituisci" : chooser.saving ? "Salva" : "Apri"
                onClicked: chooser.controller.replaceQuestion !== "" ? chooser.controller.confirmReplace()
                                                                     : chooser.controller.accept()
            }
        }
    }
}
