import QtQuick
import QtQuick.Controls
import Velandra

// The text input of every form: an icon, a floating label, the input fill and outline of the
// theme, a visibility toggle on password fields, and the validation message below. The
// owning screen's controller validates and sets `errorText`.
Column {
    id: field

    property string icon
    property bool isPassword: false
    property string label
    property int validation: FieldValidation.None
    property string errorText
    property alias text: input.text
    property bool obscured: true
    property bool autofocus: false
    // A search field: Escape in it empties a typed text first, and only an empty field lets
    // Escape through to the screen; Ctrl+F puts the focus in it; a clear button shows while
    // there is text.
    property bool searchField: false
    // Where Tab and Shift+Tab go from the input and from the visibility toggle, when not to
    // the next control in the page: a form with two password fields keeps its fields
    // together and puts both toggles after them.
    property Item inputTab: null
    property Item inputBacktab: null
    property Item toggleTab: null
    property Item toggleBacktab: null
    readonly property alias inputItem: input
    readonly property alias toggleItem: toggle
    readonly property bool invalid: field.errorText !== ""
    // The label and icon at rest: on the light theme's pale input fill 60 % would fall under
    // a 4.5:1 contrast.
    readonly property color restColor: Qt.alpha(ThemePalette.onSurface, ThemePalette.dark ? 0.6 : 0.72)
    // Error text: the light theme's red measured 4.0:1 on the glass over the aurora, so
    // there it is taken darker (5.6:1); the dark theme's measured 7.7:1.
    readonly property color errorTextColor: ThemePalette.dark ? ThemePalette.error : Qt.darker(ThemePalette.error, 1.25)

    signal edited()
    signal submitted()

    function focusInput() {
        input.forceActiveFocus();
    }

    // `focus` alone does not reach a field inside hosts that are not focus scopes (a
    // StackView page, a Loader without focus), so an autofocus field takes it outright once
    // the page around it is in place.
    Timer {
        interval: 0
        running: field.autofocus
        onTriggered: field.focusInput()
    }

    spacing: 6

    Shortcut {
        sequence: "Ctrl+F"
        enabled: field.searchField && field.visible && field.enabled
        onActivated: field.focusInput()
    }

    Rectangle {
        id: box

        width: field.width
        height: 56
        radius: 12
        color: ThemePalette.inputFill
        border.width: input.activeFocus && !field.invalid ? 1.5 : 1
        border.color: field.invalid ? ThemePalette.error
                                    : input.activeFocus ? ThemePalette.primary
                                                        : Qt.alpha(ThemePalette.onSurface, 0.13)

        Icon {
            id: leadingIcon

            visible: field.icon !== ""
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            name: field.icon
            size: 20
            color: input.activeFocus ? ThemePalette.primary : field.restColor
        }

        Text {
            id: floatingLabel

            readonly property bool raised: input.activeFocus || input.text !== ""

            x: input.x
            y: floatingLabel.raised ? 7 : (box.height - height) / 2
            // A long label stays inside the box on a narrow window.
            width: input.width
            elide: Text.ElideRight
            text: field.label
            color: field.invalid ? field.errorTextColor
                                 : input.activeFocus ? ThemePalette.primary : field.restColor
            font.pixelSize: floatingLabel.raised ? 11 : 15
            Behavior on y { NumberAnimation { duration: 120 } }
            Behavior on font.pixelSize { NumberAnimation { duration: 120 } }
        }


        TextField {
            id: input

            anchors.left: leadingIcon.visible ? leadingIcon.right : parent.left
            anchors.leftMargin: leadingIcon.visible ? 10 : 14
            anchors.right: toggle.visible ? toggle.left : clear.visible ? clear.left : parent.right
            anchors.rightMargin: toggle.visible || clear.visible ? 4 : 14
            anchors.top: parent.top
            anchors.topMargin: 20
            height: box.height - 24
            padding: 0
            background: null
            color: ThemePalette.onSurface
            selectionColor: Qt.alpha(ThemePalette.primary, 0.35)
            selectedTextColor: ThemePalette.onSurface
            font.pixelSize: 15
            verticalAlignment: TextInput.AlignVCenter
            echoMode: field.isPassword && field.obscured ? TextInput.Password : TextInput.Normal
            passwordCharacter: "\u2022"
            inputMethodHints: field.isPassword ? (Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase)
                                               : field.validation === FieldValidation.Email ? (Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase)
                                                                                           : Qt.ImhNone
            focus: field.autofocus
            Accessible.name: field.label
            // Qt reports no name for a password edit, so there the label leads the description.
            Accessible.description: !field.isPassword ? field.errorText
                                  : field.invalid ? field.label + ": " + field.errorText : field.label
            Accessible.passwordEdit: field.isPassword
            onTextEdited: field.edited()
            onAccepted: field.submitted()
            Keys.onEscapePressed: event => {
                if (!field.searchField || input.text === "") {
                    event.accepted = false;
                    return;
                }
                input.clear();
                field.edited();
            }
            KeyNavigation.tab: field.inputTab
            KeyNavigation.backtab: field.inputBacktab
        }

        IconButton {
            id: clear

            objectName: "searchClear"
            visible: field.searchField && input.text !== ""
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            iconName: "close"
            label: "Cancella la ricerca"
            tint: Qt.alpha(ThemePalette.onSurface, 0.7)
            // A click empties the field and leaves the typing in it.
            focusPolicy: Qt.NoFocus
            onClicked: {
                input.clear();
                field.edited();
                input.forceActiveFocus(Qt.OtherFocusReason);
            }
        }

        ToolButton {
            id: toggle

            objectName: "visibilityToggle"
            visible: field.isPassword
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            focusPolicy: Qt.TabFocus
            KeyNavigation.tab: field.toggleTab
            KeyNavigation.backtab: field.toggleBacktab
            Accessible.name: field.obscured ? "Mostra password" : "Nascondi password"
            onClicked: field.obscured = !field.obscured

            // What a click will do: the open eye reveals, the crossed one hides again.
            contentItem: Icon {
                name: field.obscured ? "visibility" : "visibility_off"
                size: 20
                color: Qt.alpha(ThemePalette.onSurface, 0.7)
            }
            background: Rectangle {
                radius: 20
                color: toggle.hovered || toggle.visualFocus ? Qt.alpha(ThemePalette.onSurface, 0.08) : "transparent"
            }

            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
        }
    }

    Text {
        visible: field.invalid
        leftPadding: 14
        width: field.width
        text: field.errorText
        color: field.errorTextColor
        font.pixelSize: 12
        wrapMode: Text.Wrap
        Accessible.role: Accessible.AlertMessage
        Accessible.name: field.errorText
    }
}
