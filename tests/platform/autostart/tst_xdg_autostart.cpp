/*
 * Checks the autostart entry by writing it with setAutostart into a temporary config folder and
 * reading the file back. The expected command is not compared as raw text: execLine picks the Exec
 * line out of the entry and execArguments undoes its escaping, so a test passes when a launcher
 * would end up with the right argument list. Each test function makes its own QTemporaryDir, so no
 * entry carries over from one test, or data row, to the next.
 */
#include "platform/linux/xdg_autostart.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Undoes the Desktop Entry escaping of a quoted Exec line the way launchers do: the
// string escapes first, then the quoting, then "%%".
QStringList execArguments(QString exec)
{
    // First pass: each pair of backslashes becomes one, and a single backslash stays. The passes
    // can't be merged, because what the first one leaves is the escaping that the second reads:
    // four backslashes become two here and one below, and two before a dollar sign become one here
    // and none below.
    QString unescaped;
    for (int i = 0; i < exec.size(); ++i) {
        if (exec[i] == u'\\' && i + 1 < exec.size() && exec[i + 1] == u'\\')
            ++i;
        unescaped += exec[i];
    }
    QStringList arguments;
    QString current;
    bool quoted = false;
    for (int i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        // A backslash escapes the next character only inside quotes; outside them it is kept as
        // text. Quotes are dropped but switch the state, so a blank splits arguments only while it
        // is unquoted.
        if (quoted && c == u'\\' && i + 1 < unescaped.size())
            current += unescaped[++i];
        else if (c == u'"')
            quoted = !quoted;
        else if (c == u' ' && !quoted)
            arguments << std::exchange(current, QString());
        else if (c == u'%' && i + 1 < unescaped.size() && unescaped[i + 1] == u'%')
            current += unescaped[++i];
        else
            current += c;
    }
    // No blank follows the last argument, so it is added after the loop. Empty input therefore
    // gives a list with one empty string, and first() on the result is valid.
    arguments << current;
    return arguments;
}

// The text after the first "Exec=" at the start of a line, or an empty string when there is none,
// which then fails the comparison in the calling test.
QString execLine(const QString &entry)
{
    for (const auto &line : entry.split(u'\n')) {
        if (line.startsWith(QStringLiteral("Exec=")))
            return line.mid(5);
    }
    return {};
}

} // namespace

class TestXdgAutostart : public QObject
{
    Q_OBJECT

private slots:
    // Each row after the plain one puts a character in the path that some layer could alter:
    // blanks split arguments, and an undoubled "%u" is a field code that a launcher would replace.
    void execStartsThatExecutableWithAutostart_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << QStringLiteral("/usr/bin/velandra");
        QTest::newRow("blanks") << QStringLiteral("/home/me/My Apps/velandra");
        QTest::newRow("quote, dollar, backtick") << QStringLiteral("/opt/a\"b$HOME`c/velandra");
        QTest::newRow("backslash") << QStringLiteral("/opt/back\\slash/velandra");
        QTest::newRow("percent") << QStringLiteral("/opt/100%u/velandra");
        QTest::newRow("non-ascii") << QStringLiteral("/home/zoë/Programmi/velandra");
    }

    void execStartsThatExecutableWithAutostart()
    {
        QFETCH(QString, path);
        QTemporaryDir config;
        XdgAutostart autostart(config.path(), path);
        autostart.setAutostart(true);

        QFile file(autostart.entryPath());
        QCOMPARE(autostart.entryPath(), config.path() + QStringLiteral("/autostart/velandra.desktop"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString entry = QString::fromUtf8(file.readAll());
        QVERIFY(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
        // The whole list is compared, so a path broken at its blank, such as "/home/me/My" and
        // "Apps/velandra", fails as surely as a missing --autostart.
        QCOMPARE(execArguments(execLine(entry)), QStringList({path, QStringLiteral("--autostart")}));
    }

    void enablingTwiceWritesTheSameEntryAndDisablingRemovesIt()
    {
        QTemporaryDir config;
        XdgAutostart autostart(config.path(), QStringLiteral("/usr/bin/velandra"));
        autostart.setAutostart(true);
        autostart.setAutostart(true);
        QFile file(autostart.entryPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Equality with entryFor for the entire file shows that the second call replaced the
        // content and did not append to it.
        QCOMPARE(QString::fromUtf8(file.readAll()), XdgAutostart::entryFor(QStringLiteral("/usr/bin/velandra")));
        file.close();

        autostart.setAutostart(false);
        QVERIFY(!QFile::exists(autostart.entryPath()));
        autostart.setAutostart(false); // nothing to remove is not an error
    }

    void newExecutablePathReplacesTheOldOne()
    {
        QTemporaryDir config;
        // Both objects share the config folder and differ only in the executable, so the second
        // write has to land on the entry of the first.
        XdgAutostart(config.path(), QStringLiteral("/old/velandra")).setAutostart(true);
        XdgAutostart moved(config.path(), QStringLiteral("/new place/velandra"));
        moved.setAutostart(true);
        QFile file(moved.entryPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(
            execArguments(execLine(QString::fromUtf8(file.readAll()))).first(), QStringLiteral("/new place/velandra"));
    }

    void failuresRaiseWithTheSystemReason()
    {
        QTemporaryDir config;
        // A file where the autostart folder should be: the folder cannot be made.
        QFile blocker(config.path() + QStringLiteral("/autostart"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        XdgAutostart autostart(config.path(), QStringLiteral("/usr/bin/velandra"));
        QVERIFY_THROWS_EXCEPTION(AutostartError, autostart.setAutostart(true));
        // The macro above checks only the exception's type, so the same failing call is made again
        // to read its message.
        try {
            autostart.setAutostart(true);
        } catch (const AutostartError &error) {
            // The system's reason in Italian, never QFile's English text.
            QCOMPARE(QString::fromUtf8(error.what()),
                QStringLiteral("Impossibile creare la cartella di %1: esiste già un file con quel nome.")
                    .arg(autostart.entryPath()));
        }

        XdgAutostart lineBreak(config.path(), QStringLiteral("/usr/bin/velandra\nX-Evil=1"));
        QVERIFY_THROWS_EXCEPTION(AutostartError, lineBreak.setAutostart(true));
    }
};

QTEST_GUILESS_MAIN(TestXdgAutostart)
#include "tst_xdg_autostart.moc"
