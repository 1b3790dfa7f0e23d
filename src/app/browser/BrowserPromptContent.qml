import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// What the prompt window shows: a title, an optional detail and pairing code, one button
// per choice and the way to decline. Bound to the question in front unless given one.
ColumnLayout {
    id: content

    property string title: BrowserPrompts.title
    property string detail: BrowserPrompts.detail
    property string code: BrowserPrompts.code
    property var choices: BrowserPrompts.choices
    property var choiceDetails: BrowserPrompts.choiceDetails
    property string declineText: BrowserPrompts.declineText

    signal chosen(int index)
    signal declined()

    spacing: 16
    Accessible.role: Accessible.Dialog
    Accessible.name: titleText.text

    Text {
        id: titleText

        objectName: "browserPromptTitle"
        Layout.fillWidth: true
        text: content.title
        color: ThemePalette.onSurface
        font.pixelSize: 19
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
    }
    Text {
        Layout.fillWidth: true
        visible: text.length > 0
        text: content.detail
        color: ThemePalette.onSurfaceVariant
        font.pixelSize: 14
        wrapMode: Text.Wrap
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 64
        visible: content.code.length > 0
        radius: 12
        color: ThemePalette.primaryContainer

        Text {
            objectName: "browserPairingCode"
            anchors.centerIn: parent
            text: content.code
            color: ThemePalette.onSurface
            font.pixelSize: 30
            font.weight: Font.Bold
            font.letterSpacing: 3
            Accessible.name: "Codice " + text
        }
    }
    Repeater {
        model: content.choices

        delegate: CustomButton {
            id: choiceButton

            required property int index
            required property string modelData

            objectName: "browserPromptChoice" + choiceButton.index
            Layout.fillWidth: true
            text: choiceButton.modelData
            // The linter of Qt 6.4 cannot resolve ids of this file inside a delegate,
            // which QML itself does.
            // qmllint disable unqualified
            Accessible.description: content.choiceDetails[choiceButton.index] ?? ""
            onClicked: content.chosen(choiceButton.index)
            // qmllint enable unqualified
        }
    }
    Text {
        Layout.fillWidth: true
        visible: text.length > 0
        // The account of the single choice of a fill, under its button.
        text: content.choices.length === 1 ? content.choiceDetails[0] ?? "" : ""
        color: ThemePalette.onSurfaceVariant
        font.pixelSize: 13
        horizontalAlignment: Text.AlignHCenter
    }
    LinkButton {
        objectName: "browserPromptDecline"
        Layout.alignment: Qt.AlignHCenter
        text: content.declineText
        onClicked: content.declined()
    }
}
