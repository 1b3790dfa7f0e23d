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

        delegate: ColumnLayout {
            id: choice

            required property int index
            required property string modelData
            // The linter of Qt 6.4 cannot resolve ids of this file inside a delegate,
            // which QML itself does.
            // qmllint disable unqualified
            readonly property string account: content.choiceDetails[choice.index] ?? ""
            // qmllint enable unqualified

            Layout.fillWidth: true
            spacing: 4

            CustomButton {
                objectName: "browserPromptChoice" + choice.index
                Layout.fillWidth: true
                text: choice.modelData
                Accessible.description: choice.account
                // qmllint disable unqualified
                onClicked: content.chosen(choice.index)
                // qmllint enable unqualified
            }
            Text {
                Layout.fillWidth: true
                visible: choice.account.length > 0
                text: choice.account
                color: ThemePalette.onSurfaceVariant
                font.pixelSize: 13
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideMiddle
            }
        }
    }
    LinkButton {
        objectName: "browserPromptDecline"
        Layout.alignment: Qt.AlignHCenter
        text: content.declineText
        onClicked: content.declined()
    }
}
