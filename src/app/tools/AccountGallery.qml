import QtQuick
import QtQuick.Layouts
import Velandra

// The account sheet's rows and the security screen's sections with sample data, to look at
// with scripts/screenshot --qml: three accounts (the current one, one being switched to, a
// plain one, one without a display name) and a section of each kind of finding.
AuroraBackground {
    id: gallery

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 28
        spacing: 18

        GlassPanel {
            Layout.preferredWidth: 460
            Layout.preferredHeight: column.implicitHeight + 32
            radius: 20
            padding: 16

            ColumnLayout {
                id: column

                anchors.fill: parent
                spacing: 4

                AccountRow { Layout.fillWidth: true; interactive: false; account: ({ label: "Anna Rossi", subtitle: "anna.rossi@example.org", initials: "AR", color: ThemePalette.primary, current: true, switching: false }) }
                AccountRow { Layout.fillWidth: true; interactive: false; account: ({ label: "Lavoro", subtitle: "a.rossi@studio-legale.example.it", initials: "LA", color: "#43A047", current: false, switching: true }) }
                AccountRow { Layout.fillWidth: true; account: ({ label: "Marco Bianchi", subtitle: "marco.bianchi.con.un.indirizzo.molto.lungo@example.org", initials: "MB", color: "#8E24AA", current: false, switching: false }) }
                AccountRow { Layout.fillWidth: true; account: ({ label: "giulia@example.org", subtitle: "", initials: "GI", color: "#F4511E", current: false, switching: false }) }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 18

            IssueSection {
                Layout.preferredWidth: 460
                Layout.alignment: Qt.AlignTop
                finding: ({ title: "Password riutilizzate (1 gruppi)", line: "La stessa password usata su più account: chi la scopre entra ovunque.", icon: "content_copy", color: "#512DA8",
                            rows: [{ provider: "Banca Intesa", username: "anna.rossi@example.org", badge: "Condivisa da 2" }, { provider: "Forum", username: "anna", badge: "Condivisa da 2" }] })
            }
            IssueSection {
                Layout.preferredWidth: 460
                Layout.alignment: Qt.AlignTop
                finding: ({ title: "Password compromesse (1)", line: "Trovate in violazioni note di altri servizi.", icon: "gpp_bad", color: "#D32F2F",
                            rows: [{ provider: "Posta", username: "anna.rossi@example.org", badge: "In 10434004 violazioni" }] })
            }
        }
    }
}
