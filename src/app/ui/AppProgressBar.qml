import QtQuick
import QtQuick.Controls
import Velandra

// A progress bar in the app's colours on both themes: the accent over a faint track, and a
// sliding segment while indeterminate. Qt's own style would draw it in its default colours.
ProgressBar {
    id: bar

    implicitHeight: 6
    Accessible.role: Accessible.ProgressBar

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 6
        radius: 3
        color: Qt.alpha(ThemePalette.onSurface, ThemePalette.dark ? 0.12 : 0.1)
    }

    contentItem: Item {
        implicitWidth: 200
        implicitHeight: 6
        clip: true

        Rectangle {
            visible: !bar.indeterminate
            width: bar.visualPosition * parent.width
            height: parent.height
            radius: 3
            color: ThemePalette.primary
        }
        Rectangle {
            visible: bar.indeterminate
            width: parent.width * 0.3
            height: parent.height
            radius: 3
            color: ThemePalette.primary

            XAnimator on x {
                running: bar.indeterminate && bar.visible
                from: -bar.width * 0.3
                to: bar.width
                duration: 1200
                loops: Animation.Infinite
            }
        }
    }
}
