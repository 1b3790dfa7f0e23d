import QtQuick
import QtQuick.Layouts
import Velandra

// The trash ("Cestino"): the deleted entries with the days each has left, restore and
// delete for ever on each, and "Svuota cestino".
AuroraBackground {
    id: page

    objectName: "trashPage"

    readonly property TrashController trash: TrashController {}

    Keys.onEscapePressed: page.trash.close()

    CenteredScroll {
        anchors.fill: parent
        margin: 20

        ColumnLayout {
            width: Math.min(620, page.width - 40)
            spacing: 18

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 16
                spacing: 12

                Icon {
                    name: "delete"
                    size: 28
                    color: ThemePalette.primary
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Text {
                        Layout.fillWidth: true
                        text: "Cestino"
                        color: ThemePalette.onSurface
                        font.pixelSize: 24
                        font.weight: Font.Black
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Le password eliminate restano qui per 30 giorni, poi sono eliminate per sempre."
                        color: Qt.alpha(ThemePalette.onSurface, 0.6)
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                    }
                }
                IconAction {
                    objectName: "closeButton"
                    glyph: "close"
                    label: "Chiudi"
                    onClicked: page.trash.close()
                }
            }

            Text {
                Layout.fillWidth: true
                Layout.topMargin: 24
                visible: page.trash.state === TrashController.Ready && page.trash.rows.length === 0
                text: "Il cestino è vuoto"
                color: Qt.alpha(ThemePalette.onSurface, 0.6)
                font.pixelSize: 16
                horizontalAlignment: Text.AlignHCenter
            }
            ProgressRing {
                Layout.alignment: Qt.AlignHCenter
                visible: page.trash.state === TrashController.Loading
            }
            Text {
                Layout.fillWidth: true
                visible: page.trash.state === TrashController.Unreadable
                text: "Il contenuto del cestino non è leggibile con questa master password."
                color: ThemePalette.onSurface
                font.pixelSize: 15
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }

            GlassPanel {
                Layout.fillWidth: true
                visible: page.trash.rows.length > 0
                radius: 20
                padding: 0

                Column {
                    id: trashColumn

                    anchors.left: parent.left
                    anchors.right: parent.right

                    Repeater {
                    model: page.trash.rows

                    // The linter of Qt 6.4 cannot resolve ids of this file inside a delegate,
                    // which QML itself does.
                    // qmllint disable unqualified
                    Item {
                        id: trashRow

                        required property var modelData
                        required property int index

                        objectName: "trashRow" + index
                        width: parent ? parent.width : 0
                        implicitHeight: Math.max(60, rowLayout.implicitHeight + 20)
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.provider + ", " + modelData.daysLeftText

                        RowLayout {
                            id: rowLayout

                            anchors.fill: parent
                            anchors.leftMargin: 14
                            anchors.rightMargin: 8
                            spacing: 12

                            SiteIconTile {
                                size: 36
                                categoryIcon: trashRow.modelData.categoryIcon
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2

                                Text {
                                    Layout.fillWidth: true
                                    text: trashRow.modelData.provider
                                    color: ThemePalette.onSurface
                                    font.pixelSize: 15
                                    font.weight: Font.Bold
                                    elide: Text.ElideRight
                                }
                                Text {
                                    Layout.fillWidth: true
                                    visible: trashRow.modelData.username !== ""
                                    text: trashRow.modelData.username
                                    color: ThemePalette.onSurfaceVariant
                                    font.pixelSize: 12
                                    elide: Text.ElideRight
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: trashRow.modelData.daysLeftText
                                    color: trashRow.modelData.daysLeft <= 3 ? "#EF5350" : Qt.alpha(ThemePalette.onSurface, 0.6)
                                    font.pixelSize: 12
                                    wrapMode: Text.Wrap
                                }
                            }
                            IconAction {
                                objectName: "restoreButton" + trashRow.index
                                glyph: "restore_from_trash"
                                iconColor: ThemePalette.primary
                                label: "Ripristina " + trashRow.modelData.provider
                                enabled: !page.trash.busy
                                onClicked: page.trash.restore(trashRow.index)
                            }
                            IconAction {
                                objectName: "deleteForeverButton" + trashRow.index
                                glyph: "delete_forever"
                                iconColor: "#EF5350"
                                label: "Elimina per sempre " + trashRow.modelData.provider
                                enabled: !page.trash.busy
                                onClicked: page.trash.askDeleteForever(trashRow.index)
                            }
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.leftMargin: 14
                            height: 1
                            visible: trashRow.index < page.trash.rows.length - 1
                            color: ThemePalette.rowDivider
                        }
                    }
                }
                }
            }

            CustomButton {
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                objectName: "emptyTrashButton"
                visible: page.trash.rows.length > 0
                iconName: "delete_sweep"
                text: "Svuota cestino"
                backgroundColor: "#EF5350"
                busy: page.trash.busy && page.trash.emptyAsked
                onClicked: page.trash.askEmpty()
            }
        }
    }

    DeleteConfirmation {
        asked: page.trash.deleteAskedRow >= 0 || page.trash.emptyAsked
        busy: page.trash.busy
        forEver: true
        message: page.trash.emptyAsked
                 ? "Svuotare il cestino? Le password al suo interno saranno eliminate per sempre."
                 : "Sicuro di voler eliminare la password? Questa operazione non è reversibile!"
        onConfirmed: page.trash.confirm()
        onCancelled: page.trash.cancel()
    }
}
