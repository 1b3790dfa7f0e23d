import QtQuick
import QtQuick.Controls
import Velandra

// A SettingsRow whose trailing control is a switch. The switch does not move by itself:
// it asks with toggleRequested and shows `checked`, so an owner can refuse a change.
SettingsRow {
    id: row

    property bool checked: false

    signal toggleRequested(bool on)

    // The linter of Qt 6.4 cannot resolve ids of this file inside an inline Component, which
    // QML itself does.
    // qmllint disable unqualified
    trailing: Component {
        Switch {
            checkable: false
            palette.dark: ThemePalette.primary
            palette.highlight: ThemePalette.primary
            checked: row.checked
            Accessible.name: row.title
            onClicked: row.toggleRequested(!row.checked)
        }
    }
    // qmllint enable unqualified
}
