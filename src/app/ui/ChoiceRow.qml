import QtQuick
import Velandra

// A SettingsRow whose trailing control is a drop-down of a few choices, `options` as
// {value, label}. It does not change by itself: it asks with chosen(value) and shows `value`.
SettingsRow {
    id: row

    property var options: []
    property var value
    // The linter of Qt 6.4 cannot resolve ids of this file inside an inline Component, which
    // QML itself does.
    // qmllint disable unqualified
    readonly property Component choices: Component {
        AppComboBox {
            implicitWidth: 150
            model: row.options
            textRole: "label"
            valueRole: "value"
            currentIndex: row.options.findIndex(option => option.value === row.value)
            Accessible.name: row.title + ": " + displayText
            onActivated: index => row.chosen(row.options[index].value)
        }
    }
    // qmllint enable unqualified

    signal chosen(var value)

    trailing: row.choices
    // Beside the text the drop-down cut the title and subtitle short on a narrow window.
    trailingBelow: row.width < 520
}
