import QtQuick
import QtQuick.Layouts
import Velandra

// The vault's small components in their states, to look at with scripts/screenshot --qml
// (the ones that need a vault list, such as the category cards and chips, the sort
// controls and the list body, are drawn by the list pages). With `confirming` the delete
// confirmation is open over it.
AuroraBackground {
    id: gallery

    property bool confirming: false

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 28
        spacing: 18

        RowLayout {
            spacing: 14

            StatCard { Layout.preferredWidth: 150; icon: "vpn_key"; label: "Password salvate"; countText: "31"; selected: true }
            StatCard { Layout.preferredWidth: 150; icon: "mail"; label: "Email"; countText: "4" }
            HomepageTile { Layout.preferredWidth: 150; Layout.preferredHeight: 150; label: "Password salvate"; count: 31; icon: "vpn_key" }
            HomepageTile { Layout.preferredWidth: 150; Layout.preferredHeight: 150; label: "Social"; count: 5; icon: "people" }
        }

        RowLayout {
            spacing: 12

            CategoryChip { label: "Tutte"; icon: "apps"; selected: true }
            CategoryChip { label: "Social"; icon: "people" }
            CategoryChip { label: "Banca"; icon: "account_balance"; tinted: true }
            CategoryPill { text: "Login"; icon: "public" }
            SiteIconTile { categoryIcon: "wifi" }
            AddPasswordButton {}
            TryGeneratorChip {}
            DeleteEntryButton {}
            IconAction { glyph: "content_copy"; label: "Copia" }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 18

            SearchBox { Layout.preferredWidth: 360; hint: "Cerca fra le tue password" }
            SearchBox { Layout.preferredWidth: 360; hint: "Cerca fra le tue password"; text: "posta" }
            ColumnLayout {
                SectionHeading { text: "LE TUE PASSWORD" }
                StrengthLine { color: "#4CAF50"; text: "Very strong" }
                StrengthLine { color: "#F57C00"; text: "Weak" }
            }
        }

        GlassPanel {
            Layout.preferredWidth: 620
            Layout.preferredHeight: 128
            radius: 20
            padding: 0

            Column {
                id: rows

                width: parent.width

                PasswordRow { width: parent.width; provider: "Posta"; notes: "Nessuna nota"; category: "Email"; categoryIcon: "mail"; deletable: true; divider: true }
                PasswordRow { width: parent.width; provider: "Banca di casa"; notes: "conto corrente"; category: "Banca"; categoryIcon: "account_balance" }
            }
        }

        GlassPanel {
            Layout.preferredWidth: 620
            Layout.preferredHeight: 96
            radius: 20
            padding: 12

            DetailField { id: detail; width: parent.width; label: "Username"; icon: "person"; value: "anna.rossi@example.org" }
        }

        Item { Layout.fillHeight: true }
    }

    DeleteConfirmation {
        asked: gallery.confirming
        message: "Spostare la password di «Posta» nel cestino? Potrai ripristinarla dal cestino entro 30 giorni."
    }
}
