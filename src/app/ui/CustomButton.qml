import QtQuick
import QtQuick.Controls
import Velandra

// The full-width action button: 50 high, corners rounded 12, the primary colour unless
// given another, content dark or light by the background's luminance. A disabled button
// is drawn at 55 % opacity. A busy one shows a progress ring in place of its content; the
// caller disables it meanwhile (enabled: !busy), and it keeps its full colour.
Button {
    id: button

    property color backgroundColor: ThemePalette.primary
    property string iconName
    property bool busy: false
    readonly property color contentColor: ThemePalette.isLight(button.backgroundColor) ? "#212121"
                                                                                       : ThemePalette.secondaryLight

    implicitHeight: 50
    implicitWidth: Math.max(120, label.advanceWidth + 64)
    opacity: button.enabled || button.busy ? 1 : 0.55
    hoverEnabled: true
    Accessible.name: button.text

    // Measures the label for the implicit width; the visible label is inside contentItem.
    TextMetrics {
        id: label

        text: button.text
        font.pixelSize: 16
        font.weight: Font.DemiBold
    }
    Keys.onReturnPressed: if (button.enabled && !button.busy) button.clicked()
    Keys.onEnterPressed: if (button.enabled && !button.busy) button.clicked()

    background: Rectangle {
        radius: 12
        color: button.down ? Qt.darker(button.backgroundColor, 1.12)
                           : button.hovered ? Qt.lighter(button.backgroundColor, 1.06) : button.backgroundColor
        border.width: button.visualFocus ? 2 : 0
        border.color: ThemePalette.onSurface

        HoverHandler {
            cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }

    contentItem: Item {
        implicitWidth: button.iconName !== "" ? label.advanceWidth + 28 : label.advanceWidth
        implicitHeight: 24

        Row {
            anchors.centerIn: parent
            spacing: 8
            visible: !button.busy

            Icon {
                name: button.iconName
                visible: button.iconName !== ""
                size: 20
                color: button.contentColor
            }
            Text {
                text: button.text
                color: button.contentColor
                font.pixelSize: 16
                font.weight: Font.DemiBold
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        // Made only while busy: a ring's shape kept hidden in a dialog that is shown, hidden
        // and shown again crashed Qt 6.4's software renderer when it was drawn again.
        Loader {
            anchors.centerIn: parent
            active: button.busy
            // The linter of Qt 6.4 cannot resolve ids of this file inside an inline
            // Component, which QML itself does.
            // qmllint disable unqualified
            sourceComponent: ProgressRing {
                color: button.contentColor
            }
            // qmllint enable unqualified
        }
    }
}
