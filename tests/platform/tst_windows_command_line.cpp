/*
 * Checks the text hidden_process::commandLine builds, without starting a process. Each data row
 * pairs an argument list with the exact line expected, and the test widens the arguments before
 * joining them.
 */
#include "platform/windows/hidden_process.h"

#include <QTest>

// Arguments in, the command line Windows programs split back into the same arguments.
class TestWindowsCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void quotesLikeTheCRuntimeSplits_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << QStringList {"schtasks.exe", "/Run", "/TN", "VelandraUpdate_1"}
                               << "schtasks.exe /Run /TN VelandraUpdate_1";
        QTest::newRow("blanks") << QStringList {"a b", "c"} << "\"a b\" c";
        // Without the pair of quotes an empty argument would vanish when the line is split.
        QTest::newRow("empty argument") << QStringList {"x", ""} << "x \"\"";
        QTest::newRow("inner quotes") << QStringList {"/TR",
            "powershell.exe -File \"C:\\Users\\O'Brien\\apply_update.ps1\""}
                                      << "/TR \"powershell.exe -File \\\"C:\\Users\\O'Brien\\apply_update.ps1\\\"\"";
        // The argument a\"b holds one backslash before its quote: the backslash is doubled and the
        // quote gets its own, giving three.
        QTest::newRow("backslashes before a quote") << QStringList {"a\\\"b"} << "\"a\\\\\\\"b\"";
        // A single backslash here would turn the closing quote into a literal one.
        QTest::newRow("trailing backslash in quotes") << QStringList {"C:\\a b\\"} << "\"C:\\a b\\\\\"";
        QTest::newRow("backslashes alone stay") << QStringList {"C:\\a\\b"} << "C:\\a\\b";
    }
    void quotesLikeTheCRuntimeSplits()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, line);
        std::vector<std::wstring> wide;
        for (const QString &argument : arguments)
            wide.push_back(argument.toStdWString());
        QCOMPARE(QString::fromStdWString(hidden_process::commandLine(wide)), line);
    }
};

QTEST_GUILESS_MAIN(TestWindowsCommandLine)
#include "tst_windows_command_line.moc"
