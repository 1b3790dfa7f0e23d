import QtQuick

// A password's strength: a 6-pixel dot and the advice text, both in the rating's colour.
Row {
    id: line

    property color color
    property string text

    spacing: 8

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 6
        height: 6
        radius: 3
        color: line.color
    }
    Text {
        width: line.width - 14
        text: line.text
        color: line.color
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
