import QtQuick
import QtQuick.Controls
import Velandra

// The editor's notes: a multi-line field drawn like the other fields (icon, floating label,
// the input fill and outline). Return starts a new line; Ctrl+Return asks to save
// (`submitted`); Tab moves on to the next control instead of typing a tab. It grows with its
// lines up to eight and scrolls beyond them.
Rectangle {
    id: field

    property string icon: "notes"
    property string label: "Note"
    property alias text: input.text
    readonly property alias inputItem: input
    readonly property color restColor: Qt.alpha(ThemePalette.onSurface, ThemePalette.dark ? 0.6 : 0.72)
    readonly property real lineHeight: input.font.pixelSize * 1.4

    signal edited()
    signal submitted()

    implicitHeight: Math.max(56, Math.min(input.contentHeight, 8 * field.lineHeight) + 30)
    radius: 12
    color: ThemePalette.inputFill
    border.width: input.activeFocus ? 1.5 : 1
    border.color: input.activeFocus ? ThemePalette.primary : Qt.alpha(ThemePalette.onSurface, 0.13)

    Icon {
        id: leadingIcon

        anchors.left: parent.left
        anchors.leftMargin: 14
        y: 18
        name: field.icon
        size: 20
        color: input.activeFocus ? ThemePalette.primary : field.restColor
    }

    Text {
        id: floatingLabel

        readonly property bool raised: input.activeFocus || input.text !== ""

        x: scroll.x
        y: floatingLabel.raised ? 7 : 18
        width: scroll.width
        elide: Text.ElideRight
        text: field.label
        color: input.activeFocus ? ThemePalette.primary : field.restColor
        font.pixelSize: floatingLabel.raised ? 11 : 15
        Behavior on y { NumberAnimation { duration: 120 } }
        Behavior on font.pixelSize { NumberAnimation { duration: 120 } }
    }

    Flickable {
        id: scroll

        anchors.left: leadingIcon.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.top: parent.top
        anchors.topMargin: 22
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        TextArea.flickable: TextArea {
            id: input

            objectName: "notesInput"
            padding: 0
            leftPadding: 0
            rightPadding: 0
            leftInset: 0
            textMargin: 0
            topPadding: 0
            bottomPadding: 0
            background: null
            color: ThemePalette.onSurface
            selectionColor: Qt.alpha(ThemePalette.primary, 0.35)
            selectedTextColor: ThemePalette.onSurface
            font.pixelSize: 15
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            Accessible.name: field.label
            onTextChanged: if (input.activeFocus) field.edited()
            Keys.onPressed: event => {
                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                        && (event.modifiers & Qt.ControlModifier)) {
                    event.accepted = true;
                    field.submitted();
                }
            }
            Keys.onTabPressed: event => {
                event.accepted = true;
                input.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason);
            }
            Keys.onBacktabPressed: event => {
                event.accepted = true;
                input.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason);
            }
        }
    }
}
