import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// The findings of the vault in one scrolling column: how many entries, the three counters,
// the breach check, a section per kind of finding and, when nothing is wrong, the all-clear box.
Item {
    id: content

    readonly property color orange700: "#F57C00"
    // The darker shades are unreadable on the dark surfaces: their 300 shades there.
    readonly property color deepPurple: ThemePalette.dark ? "#9575CD" : "#512DA8"
    readonly property color blueGrey: ThemePalette.dark ? "#90A4AE" : "#455A64"

    SecurityHealthController {
        id: health
    }

    ProgressRing {
        anchors.centerIn: parent
        implicitWidth: 36
        implicitHeight: 36
        visible: health.state === SecurityHealthController.Loading
    }

    VaultUnreadable {
        anchors.centerIn: parent
        width: Math.min(420, content.width - 32)
        visible: health.state === SecurityHealthController.Unreadable || health.state === SecurityHealthController.Failed
        wrongPassword: health.wrongPassword
        errorText: health.errorText
    }

    ScrollView {
        id: scroller

        anchors.fill: parent
        contentWidth: availableWidth
        visible: health.state === SecurityHealthController.Ready
        clip: true

        ColumnLayout {
            width: scroller.availableWidth
            spacing: 18

            Text {
                objectName: "healthCountLine"
                Layout.fillWidth: true
                text: health.countLine
                color: ThemePalette.onSurfaceVariant
                font.pixelSize: 14
                wrapMode: Text.Wrap
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 10

                Repeater {
                    model: [
                        { icon: "warning", label: "Deboli", count: health.weakCount, shade: content.orange700 },
                        { icon: "content_copy", label: "Riutilizzate", count: health.reusedCount, shade: content.deepPurple },
                        { icon: "history", label: "Datate", count: health.oldCount, shade: content.blueGrey }
                    ]

                    GlassPanel {
                        id: counter

                        required property var modelData

                        // The same share of the row each, whatever their labels' widths.
                        Layout.fillWidth: true
                        Layout.preferredWidth: 100
                        Layout.minimumWidth: 0
                        implicitHeight: 92
                        radius: 16
                        padding: 12

                        ColumnLayout {
                            anchors.fill: parent
                            spacing: 2

                            Icon {
                                name: counter.modelData.icon
                                size: 22
                                color: counter.modelData.count > 0 ? counter.modelData.shade : ThemePalette.onSurfaceVariant
                                opacity: counter.modelData.count > 0 ? 1 : 0.5
                            }
                            Text {
                                text: counter.modelData.count
                                color: counter.modelData.count > 0 ? counter.modelData.shade : ThemePalette.onSurface
                                font.pixelSize: 22
                                font.weight: Font.Bold
                            }
                            Text {
                                text: counter.modelData.label
                                color: ThemePalette.onSurfaceVariant
                                font.pixelSize: 12
                            }
                        }
                    }
                }
            }

            BreachCheckCard {
                Layout.fillWidth: true
                visible: health.totalCount > 0
                controller: health
            }

            Repeater {
                model: health.sections

                IssueSection {
                    required property var modelData
                    required property int index

                    Layout.fillWidth: true
                    finding: modelData
                    onRowTapped: row => health.openEntry(index, row)
                }
            }

            Rectangle {
                objectName: "cleanState"
                Layout.fillWidth: true
                visible: health.cleanText !== ""
                implicitHeight: cleanRow.implicitHeight + 28
                radius: 14
                color: Qt.alpha("#43A047", 0.14)
                border.width: 1
                border.color: Qt.alpha("#43A047", 0.4)

                RowLayout {
                    id: cleanRow

                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 12

                    Icon {
                        name: "verified_user"
                        size: 26
                        color: "#2E7D32"
                    }
                    Text {
                        Layout.fillWidth: true
                        text: health.cleanText
                        color: ThemePalette.onSurface
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                    }
                }
            }

            Item {
                Layout.preferredHeight: 8
            }
        }
    }
}
