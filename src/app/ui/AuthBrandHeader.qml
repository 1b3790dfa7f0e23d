import QtQuick
import Velandra

// The title block of the sign-in, registration and unlock screens: a lock badge on the
// accent's gradient, the title, and an optional dimmed subtitle.
Column {
    id: header

    property string title
    property string subtitle
    property bool compact: false
    readonly property real badgeSize: header.compact ? 38 : 46

    spacing: header.compact ? 8 : 12

    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        width: header.badgeSize
        height: header.badgeSize

        SoftGlow {
            anchors.fill: badge
            anchors.topMargin: 6
            glowRadius: 10
            cornerRadius: badge.radius + 10
            color: Qt.alpha(ThemePalette.primary, 0.4)
        }

        DiagonalGradient {
            id: badge

            anchors.fill: parent
            radius: header.badgeSize * 0.3
            startColor: ThemePalette.primary
            endColor: ThemePalette.shiftHue(ThemePalette.primary, -70)
        }

        Icon {
            anchors.centerIn: parent
            name: "lock"
            size: header.compact ? 18 : 22
            color: "white"
        }
    }

    Text {
        width: header.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: header.title
        color: ThemePalette.onSurface
        font.pixelSize: header.compact ? 16 : 22
        font.weight: Font.Black
        Accessible.role: Accessible.Heading
    }

    Text {
        visible: header.subtitle !== ""
        width: header.width
        horizontalAlignment: Text.AlignHCenter
        text: header.subtitle
        color: Qt.alpha(ThemePalette.onSurface, 0.65)
        font.pixelSize: header.compact ? 13 : 14
        wrapMode: Text.Wrap
    }
}
