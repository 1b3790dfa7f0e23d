/*
 * Checks how the theme state starts, reloads, saves and fails, with accounts on a live server. The
 * tests store or damage a preferences row through the account, run the notifier's tasks to
 * completion with runTask, and read the accent and dark mode back. The number of changed signals
 * tells an applied theme from one that was left alone.
 */
#include "../support/server_account.h"
#include "app/state/theme_notifier.h"
#include "backend/client/backend_exceptions.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

// The shared theme against the real server of the CTest fixture.
class TestThemeNotifier : public QObject
{
    Q_OBJECT

    static void setPreference(ServerAccount &account, const QString &column, const QJsonValue &value)
    {
        // The filter picks the row by user id, so the account must be signed in and its
        // preferences row must exist already.
        runTask(account.client.rest().update(QStringLiteral("preferencies"), QJsonObject {{column, value}},
            {{QStringLiteral("uid"), account.userId()}}, false));
    }

private slots:
    // The unreadable-theme test expects debug messages, and QTest fails a test whose ignoreMessage
    // is never matched.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("velandra.app.debug=true")); }

    void startsOrangeAndDark()
    {
        ServerAccount device;
        ThemeNotifier theme(device.client);
        QCOMPARE(theme.accentName(), QStringLiteral("orange"));
        QVERIFY(theme.darkMode());
    }

    void reloadAppliesTheUsersTheme()
    {
        ServerAccount anna;
        anna.register_();
        // Blue and light both differ from the starting orange and dark, so each check below proves
        // that its value came from the server.
        runTask(anna.supa.updateTheme(QStringLiteral("blue"), false));
        ThemeNotifier theme(anna.client);
        QSignalSpy changed(&theme, &ThemeNotifier::changed);
        runTask(theme.reload());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(theme.accentName(), QStringLiteral("blue"));
        QVERIFY(!theme.darkMode());
    }

    void aSecondReloadWhileOneRunsDoesNothing()
    {
        ServerAccount anna;
        anna.register_();
        ThemeNotifier theme(anna.client);
        QSignalSpy changed(&theme, &ThemeNotifier::changed);
        auto first = theme.reload();
        // The first task has started and is waiting for the server's reply, so this call returns a
        // task that is already complete.
        auto second = theme.reload();
        QVERIFY(second.isReady());
        runTask(std::move(first));
        QCOMPARE(changed.size(), 1);
        // Once it has finished, a reload runs again.
        runTask(theme.reload());
        // The stored row is the same as before, yet changed is emitted again: the signal marks a
        // finished reload, not a different theme.
        QCOMPARE(changed.size(), 2);
    }

    // An empty row means no sign-up and "none" an account without a preferences row; "dark" and
    // "color" name the column that is set to null.
    void unreadableThemeKeepsTheCurrentOne_data()
    {
        QTest::addColumn<QString>("row");
        QTest::newRow("nobody signed in") << QString();
        QTest::newRow("no preferences row") << QStringLiteral("none");
        QTest::newRow("dark missing") << QStringLiteral("dark");
        QTest::newRow("color not a text") << QStringLiteral("color");
    }
    void unreadableThemeKeepsTheCurrentOne()
    {
        QFETCH(QString, row);
        ServerAccount anna;
        // Not register_(), which would create the preferences row that the "none" case must lack.
        if (!row.isEmpty())
            anna.signUpAndConfirm();
        if (row == QLatin1String("dark") || row == QLatin1String("color")) {
            runTask(anna.supa.ensureUserPreferencies());
            setPreference(anna, row, QJsonValue::Null);
        }
        ThemeNotifier theme(anna.client);
        // Green and light are not the defaults, so a fall back to orange and dark would be
        // noticed. Applied before the spy exists, so this change is not counted.
        theme.apply(QStringLiteral("green"), false);
        QSignalSpy changed(&theme, &ThemeNotifier::changed);
        // Each ignoreMessage covers one message and must be set before the reload that logs it,
        // hence the second one below.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Tema non caricato: ")));
        runTask(theme.reload());
        QCOMPARE(changed.size(), 0);
        QCOMPARE(theme.accentName(), QStringLiteral("green"));
        QVERIFY(!theme.darkMode());
        // Not stuck: the next reload reads again.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Tema non caricato: ")));
        runTask(theme.reload());
    }

    void saveStoresThenApplies()
    {
        ServerAccount anna;
        anna.register_();
        ThemeNotifier theme(anna.client);
        QSignalSpy changed(&theme, &ThemeNotifier::changed);
        runTask(theme.save(QStringLiteral("purple"), false));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(theme.accentName(), QStringLiteral("purple"));
        QVERIFY(!theme.darkMode());
        // Read back through the account's own calls, which shows that the values reached the
        // server and not just the notifier.
        QCOMPARE(runTask(anna.supa.getColor()), (QJsonArray {QJsonObject {{"color", "purple"}}}));
        QCOMPARE(runTask(anna.supa.getDarkMode()), (QJsonArray {QJsonObject {{"dark", false}}}));
    }

    void aRefusedSaveAppliesNothing()
    {
        ServerAccount anna;
        anna.register_();
        // The preferences row exists, so the missing session is what makes the save fail.
        runTask(anna.client.auth().signOut());
        ThemeNotifier theme(anna.client);
        QSignalSpy changed(&theme, &ThemeNotifier::changed);
        // The failure reaches the caller as an exception, and the theme keeps its starting values
        // without a signal.
        QVERIFY_THROWS_EXCEPTION(BackendException, runTask(theme.save(QStringLiteral("purple"), false)));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(theme.accentName(), QStringLiteral("orange"));
        QVERIFY(theme.darkMode());
    }
};

QTEST_MAIN(TestThemeNotifier)
#include "tst_theme_notifier.moc"
