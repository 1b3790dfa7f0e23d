import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Velandra

// The dashboard's security score: a ring filled to score / 100 in the band's colour with
// the number inside, "Punteggio di sicurezza", the band, and a line while no breach check
// is known. Tapping it opens the security screen.
GlassPanel {
    id: card

    property int score: 100
    // False for an empty vault: nothing to score, so no number and no band.
    property bool scored: true
    readonly property string emptyText: "nessuna password da valutare"
    property string band
    property color bandColor: "green"
    property bool breachesKnown: false

    signal tapped()

    radius: 20
    padding: 16
    implicitHeight: row.implicitHeight + 2 * card.padding
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: card.scored ? "Punteggio di sicurezza " + card.score + ", " + card.band
                                 : "Punteggio di sicurezza: " + card.emptyText
    Keys.onReturnPressed: card.tapped()
    Keys.onSpacePressed: card.tapped()

    RowLayout {
        id: row

        width: parent.width
        spacing: 16

        Item {
            implicitWidth: 64
            implicitHeight: 64

            Shape {
                id: ring

                readonly property real thickness: 6

                anchors.fill: parent
                layer.enabled: true
                layer.samples: 4

                ShapePath {
                    strokeColor: Qt.alpha(card.bandColor, 0.18)
                    strokeWidth: ring.thickness
                    fillColor: "transparent"

                    PathAngleArc {
                        centerX: ring.width / 2
                        centerY: ring.height / 2
                        radiusX: ring.width / 2 - ring.thickness
                        radiusY: ring.height / 2 - ring.thickness
                        startAngle: 0
                        sweepAngle: 360
                    }
                }
                ShapePath {
                    strokeColor: card.bandColor
                    strokeWidth: ring.thickness
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap

                    PathAngleArc {
                        centerX: ring.width / 2
                        centerY: ring.height / 2
                        radiusX: ring.width / 2 - ring.thickness
                        radiusY: ring.height / 2 - ring.thickness
                        startAngle: -90
                        sweepAngle: card.scored ? 360 * Math.max(0, Math.min(1, card.score / 100)) : 0
                    }
                }
            }
            Text {
                anchors.centerIn: parent
                text: card.scored ? card.score : "–"
                color: ThemePalette.onSurface
                font.pixelSize: 20
                font.weight: Font.Bold
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3

            Text {
                Layout.fillWidth: true
                text: "Punteggio di sicurezza"
                color: ThemePalette.onSurface
                font.pixelSize: 16
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                text: card.scored ? card.band : "Ancora " + card.emptyText
                color: card.scored ? card.bandColor : Qt.alpha(ThemePalette.onSurface, 0.7)
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            Text {
                Layout.fillWidth: true
                visible: card.scored && !card.breachesKnown
                text: "Controllo violazioni non ancora eseguito"
                color: Qt.alpha(ThemePalette.onSurface, ThemePalette.dark ? 0.6 : 0.7)
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: card.tapped()
    }
}
