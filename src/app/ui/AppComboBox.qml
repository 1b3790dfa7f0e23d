import QtQuick
import QtQuick.Controls
import Velandra

// A drop-down in the app's colours on both themes: the input fill and outline of the text
// fields, the list on the surface colour with the current item in the accent. Qt's own
// style would draw it in its light default on the dark theme.
ComboBox {
    id: combo

    implicitHeight: 44
    hoverEnabled: true
    font.pixelSize: 14
    Accessible.name: combo.displayText

    background: Rectangle {
        radius: 10
        color: ThemePalette.inputFill
        border.width: combo.visualFocus || combo.popup.visible ? 2 : 1
        border.color: combo.visualFocus || combo.popup.visible ? ThemePalette.primary : ThemePalette.outline
    }

    contentItem: Text {
        leftPadding: 12
        rightPadding: combo.indicator.width + 8
        text: combo.displayText
        font: combo.font
        color: ThemePalette.onSurface
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: Icon {
        x: combo.width - width - 10
        y: (combo.height - height) / 2
        name: "expand_more"
        size: 20
        color: ThemePalette.onSurfaceVariant
    }

    // The linter of Qt 6.4 cannot resolve this file's ids inside a delegate, which QML
    // itself does.
    // qmllint disable unqualified
    delegate: ItemDelegate {
        id: option

        required property int index
        required property var modelData

        width: combo.width - 12
        highlighted: combo.highlightedIndex === option.index
        hoverEnabled: true
        text: combo.textRole ? option.modelData[combo.textRole] : option.modelData
        Accessible.name: option.text

        contentItem: Text {
            text: option.text
            font: combo.font
            color: option.index === combo.currentIndex ? ThemePalette.primary : ThemePalette.onSurface
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: option.highlighted ? Qt.alpha(ThemePalette.primary, 0.16) : "transparent"
        }
    }
    // qmllint enable unqualified

    popup: Popup {
        y: combo.height + 4
        width: combo.width
        implicitHeight: Math.min(contentItem.implicitHeight + 12, 300)
        padding: 6

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: combo.popup.visible ? combo.delegateModel : null
            currentIndex: combo.highlightedIndex
            ScrollIndicator.vertical: ScrollIndicator {}
        }
        background: Rectangle {
            radius: 10
            color: ThemePalette.surface
            border.width: 1
            border.color: ThemePalette.outline
        }
    }
}
