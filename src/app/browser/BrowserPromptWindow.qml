import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// The app's answer to the browser extension: pairing, which login to fill, saving one.
// A window of the app's own, above the others, so that no page can draw over it or click it.
Window {
    id: window

    objectName: "browserPromptWindow"
    title: "Velandra"
    width: 400
    height: Math.min(620, content.implicitHeight + 48)
    minimumWidth: 360
    flags: Qt.Dialog | Qt.WindowStaysOnTopHint
    color: ThemePalette.surface
    visible: BrowserPrompts.kind !== BrowserPrompts.None
    onVisibleChanged: {
        if (visible) {
            x = Screen.virtualX + (Screen.width - width) / 2
            y = Screen.virtualY + (Screen.height - height) / 3
            raise()
            requestActivate()
        }
    }

    ColumnLayout {
        id: content

        anchors.fill: parent
        anchors.margins: 24
        spacing: 16
        Accessible.role: Accessible.Dialog
        Accessible.name: titleText.text

        Text {
            id: titleText

            objectName: "browserPromptTitle"
            Layout.fillWidth: true
            text: BrowserPrompts.title
            color: ThemePalette.onSurface
            font.pixelSize: 19
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            visible: text.length > 0
            text: BrowserPrompts.detail
            color: ThemePalette.onSurfaceVariant
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 64
            visible: BrowserPrompts.code.length > 0
            radius: 12
            color: ThemePalette.primaryContainer

            Text {
                objectName: "browserPairingCode"
                anchors.centerIn: parent
                text: BrowserPrompts.code
                color: ThemePalette.onSurface
                font.pixelSize: 30
                font.weight: Font.Bold
                font.letterSpacing: 3
                Accessible.name: "Codice " + text
            }
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: Math.min(choiceColumn.implicitHeight, 360)
            clip: true

            ColumnLayout {
                id: choiceColumn

                width: parent.width
                spacing: 10

                Repeater {
                    model: BrowserPrompts.choices

                    delegate: CustomButton {
                        required property int index
                        required property string modelData

                        objectName: "browserPromptChoice" + index
                        Layout.fillWidth: true
                        text: BrowserPrompts.choiceDetails[index]
                            ? modelData + "\n" + BrowserPrompts.choiceDetails[index] : modelData
                        onClicked: BrowserPrompts.choose(index)
                    }
                }
            }
        }
        LinkButton {
            objectName: "browserPromptDecline"
            Layout.alignment: Qt.AlignHCenter
            text: BrowserPrompts.declineText
            onClicked: BrowserPrompts.decline()
        }
    }
}
