import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: root

    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 600
    visible: true
    title: "Velandra"
    color: "#121016"

    Column {
        anchors.centerIn: parent
        spacing: 8

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Velandra"
            color: "#f5f1ff"
            font.pixelSize: 40
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Il tuo vault, cifrato sul dispositivo."
            color: "#b7aecb"
            font.pixelSize: 16
        }
    }
}
