import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// The home of narrow windows: the greeting with the account's avatar, the security
// summary, a tile per category and the five newest entries, above the bottom bar.
AuroraBackground {
    id: page

    objectName: "homepage"

    // "Benvenuto" right after sign-up (the session gate knows), "Bentornato" otherwise.
    property string greeting: "Bentornato"

    HomepageController {
        id: home
    }

    ShellController {
        id: shell
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            id: scroller

            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: content.implicitHeight + 40
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: content

                x: 20
                y: 20
                width: scroller.width - 40
                spacing: 16

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12

                    Text {
                        objectName: "greeting"
                        Layout.fillWidth: true
                        textFormat: Text.StyledText
                        text: page.greeting + ", <font size=\"5\"><b>" + shell.displayName.replace(/&/g, "&amp;").replace(/</g, "&lt;") + "</b></font>"
                        color: ThemePalette.onSurface
                        font.pixelSize: 17
                        elide: Text.ElideRight
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.Heading
                        Accessible.name: page.greeting + ", " + shell.displayName
                    }
                    AccountAvatar {
                        objectName: "homeAvatar"
                        size: 44
                        initials: shell.initials
                        label: shell.displayName
                        tappable: true
                        onTapped: shell.openAccounts()
                    }
                }
                Text {
                    Layout.fillWidth: true
                    text: "Metti al sicuro le tue password grazie al nostro metodo di cifratura!"
                    color: Qt.alpha(ThemePalette.onSurface, ThemePalette.dark ? 0.65 : 0.72)
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }

                Loader {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    sourceComponent: home.state === HomepageController.Ready ? dashboard
                                   : home.state === HomepageController.Failed ? failed
                                   : home.state === HomepageController.Unreadable ? unreadable : loading
                }
            }
        }

        AppNavBar {
            Layout.fillWidth: true
            current: ShellController.Home
        }
    }

    // The linter of Qt 6.4 cannot resolve ids of this file inside an inline Component, which
    // QML itself does.
    // qmllint disable unqualified
    Component {
        id: loading

        Item {
            implicitHeight: 160

            ProgressRing {
                anchors.centerIn: parent
                width: 36
                height: 36
                thickness: 3.5
            }
        }
    }

    Component {
        id: failed

        Text {
            topPadding: 40
            text: home.errorText
            color: ThemePalette.onSurface
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    Component {
        id: unreadable

        GlassPanel {
            implicitHeight: unreadablePanel.implicitHeight + 48
            radius: 20
            padding: 24

            VaultUnreadable {
                id: unreadablePanel

                width: parent.width
                wrongPassword: home.wrongPassword
                errorText: home.errorText
            }
        }
    }

    Component {
        id: dashboard

        ColumnLayout {
            spacing: 14

            SecurityScoreCard {
                Layout.fillWidth: true
                score: home.score
                scored: home.scored
                band: home.bandLabel
                bandColor: home.bandColor
                breachesKnown: home.breachesKnown
                onTapped: shell.openSecurityHealth()
            }

            GlassPanel {
                Layout.fillWidth: true
                implicitHeight: issues.implicitHeight
                radius: 20
                padding: 0

                Column {
                    id: issues

                    width: parent.width

                    SecurityIssueRow {
                        icon: "warning"
                        label: "Password deboli"
                        onTapped: shell.openSecurityHealth()
                        value: home.weakCount
                        tint: "#F57C00"
                    }
                    Rectangle { width: parent.width; height: 1; color: ThemePalette.rowDivider }
                    SecurityIssueRow {
                        icon: "content_copy"
                        label: "Password riutilizzate"
                        onTapped: shell.openSecurityHealth()
                        value: home.reusedCount
                        tint: "#7E57C2"
                    }
                    Rectangle { width: parent.width; height: 1; color: ThemePalette.rowDivider }
                    SecurityIssueRow {
                        icon: "history"
                        label: "Password datate"
                        onTapped: shell.openSecurityHealth()
                        value: home.oldCount
                        tint: "#78909C"
                    }
                    Rectangle { width: parent.width; height: 1; color: ThemePalette.rowDivider }
                    SecurityIssueRow {
                        icon: home.breachesKnown ? "gpp_maybe" : "policy"
                        label: "Password compromesse"
                        onTapped: shell.openSecurityHealth()
                        value: home.compromisedValue
                        tint: home.breachesKnown ? home.compromisedColor : ThemePalette.primary
                    }
                }
            }

            ListView {
                objectName: "categoryTiles"
                Layout.fillWidth: true
                Layout.topMargin: 6
                implicitHeight: 150 // a tile's height
                orientation: ListView.Horizontal
                spacing: 12
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: home.tiles

                delegate: HomepageTile {
                    required property var modelData
                    required property int index

                    label: modelData.label
                    count: modelData.count
                    icon: modelData.icon
                    onTapped: home.openTile(index)
                }
            }

            Text {
                Layout.topMargin: 6
                text: "Ultime password salvate"
                color: ThemePalette.onSurface
                font.pixelSize: 18
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
            }

            GlassPanel {
                Layout.fillWidth: true
                implicitHeight: latestColumn.implicitHeight
                radius: 20
                padding: 0

                Column {
                    id: latestColumn

                    width: parent.width

                    Text {
                        visible: home.latestCount === 0
                        width: parent.width
                        padding: 24
                        text: "Nessuna password salvata"
                        color: Qt.alpha(ThemePalette.onSurface, 0.7)
                        horizontalAlignment: Text.AlignHCenter
                    }
                    Repeater {
                        model: home.latest

                        PasswordRow {
                            required property int index
                            required provider
                            required notes
                            required category
                            required categoryIcon
                            required siteIcon
                            required pending

                            width: latestColumn.width
                            divider: index < home.latestCount - 1
                            onTapped: home.openEntry(index)
                        }
                    }
                }
            }
        }
    }
    // qmllint enable unqualified
}
