/*
 * Checks the scripts, command lines and quoting that hand an update over to outside processes,
 * mostly by comparing generated text. The PowerShell script is built from a fixed plan and
 * searched for its steps in order, but not run. psQuote is tested twice, against exact spellings
 * and through a small reader of PowerShell's string grammar, while shQuote is tried on a real
 * /bin/sh. Task arguments and the package-folder rule are compared with fixed values.
 */
#include "core/update/posix_handoff.h"
#include "core/update/powershell_handoff.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// A plan whose paths all hold an apostrophe, so that a path put into the script without quoting is
// caught. The braces fill HandoffPlan by position, and swapped strings would still compile, so
// keep the values in the struct's order.
HandoffPlan windowsPlan()
{
    const QString work = QStringLiteral("C:\\Users\\O'Brien\\AppData\\Local\\Temp\\velandra_update_1733990000123");
    const QString installation = QStringLiteral("C:\\Users\\O'Brien\\AppData\\Local\\Programs\\Velandra");
    return HandoffPlan {work + "\\extracted", installation, installation + "\\velandra.exe",
        QStringLiteral("C:\\Users\\O'Brien\\AppData\\Roaming\\Velandra\\update.log"),
        QStringLiteral("VelandraUpdate_1733990000124"), work, work + "\\update.zip", 4242};
}

// An independent reading of one PowerShell verbatim string, after the language's grammar
// (no PowerShell on this machine to ask): it opens and closes with a single-quote
// character (the apostrophe or U+2018 to U+201B), and two of them in a row inside stand
// for the second. The value, or none when the text is not exactly one such string.
std::optional<QString> readPowerShellVerbatimString(const QString &text)
{
    const auto isQuote = [](QChar c) {
        return c == u'\'' || c == QChar(0x2018) || c == QChar(0x2019) || c == QChar(0x201A) || c == QChar(0x201B);
    };
    if (text.isEmpty() || !isQuote(text.front()))
        return std::nullopt;
    QString value;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (!isQuote(text[i])) {
            value += text[i];
        } else if (i + 1 < text.size() && isQuote(text[i + 1])) {
            // Steps past the first quote of the pair and keeps the second, so U+2019 followed by
            // an apostrophe gives the apostrophe.
            value += text[++i];
        } else {
            if (i + 1 != text.size())
                return std::nullopt; // the string ended early: the rest would be code
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

class TestHandoffScripts : public QObject
{
    Q_OBJECT

private slots:
    void psQuoteMakesLiteralStrings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "C:\\Velandra"
                               << "'C:\\Velandra'";
        QTest::newRow("apostrophe") << "C:\\Users\\O'Brien"
                                    << "'C:\\Users\\O''Brien'";
        // Each quote is doubled by itself, so two become four; taking '' as already escaped would
        // lose one on reading.
        QTest::newRow("two in a row") << "a''b"
                                      << "'a''''b'";
        QTest::newRow("dollar stays literal") << "$env:TEMP"
                                              << "'$env:TEMP'";
        QTest::newRow("empty") << ""
                               << "''";
    }
    void psQuoteMakesLiteralStrings()
    {
        QFETCH(QString, text);
        QFETCH(QString, quoted);
        QCOMPARE(psQuote(text), quoted);
    }

    // What PowerShell reads back is the text itself, as one string with nothing after it.
    void psQuoteSurvivesPowerShellsGrammar_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("apostrophe") << "C:\\Users\\O'Brien\\AppData";
        QTest::newRow("right single quotation mark") << QString::fromUtf8("C:\\Users\\O\u2019Brien");
        QTest::newRow("every quote kind") << QString::fromUtf8("\u2018a\u2019 \u201Ab\u201B 'c'");
        // If U+2019 were left single, the string would end after x and Remove-Item would stand as
        // a command of its own.
        QTest::newRow("code after a typographic quote")
            << QString::fromUtf8("x\u2019; Remove-Item -Recurse C:\\; \u2019");
        QTest::newRow("quotes at both ends") << "'edge'";
        QTest::newRow("empty") << "";
    }
    void psQuoteSurvivesPowerShellsGrammar()
    {
        QFETCH(QString, text);
        QCOMPARE(readPowerShellVerbatimString(psQuote(text)), std::optional<QString>(text));
    }

    // The order matters: the copy only after the old process has ended, the console
    // released after robocopy and before the new version starts, the task deleted last.
    void powerShellScriptRunsItsStepsInOrder()
    {
        const QString script = powerShellHandoffScript(windowsPlan());
        // The quote is opened and not closed here: each use adds the rest of the path and the
        // closing quote.
        const QString work = "'C:\\Users\\O''Brien\\AppData\\Local\\Temp\\velandra_update_1733990000123";
        // These are fragments, so text between two of them goes unnoticed. Both outcomes of the
        // restart check are listed, since the script's text holds both branches whichever one
        // runs.
        const QStringList steps {
            "Add-Type -Namespace Console -Name Win32ShowWindow -MemberDefinition",
            "[Console.Win32ShowWindow]::ShowWindow([Console.Win32ShowWindow]::GetConsoleWindow(), 0)",
            "function Log([string]$msg) {",
            "Add-Content -LiteralPath 'C:\\Users\\O''Brien\\AppData\\Roaming\\Velandra\\update.log' -Value "
            "\"$(Get-Date "
            "-Format o) [script] $msg\"",
            "$targetPid = 4242",
            "Log \"In attesa che il PID $targetPid termini\"",
            "while (Get-Process -Id $targetPid -ErrorAction SilentlyContinue) { Start-Sleep -Milliseconds 300 }",
            "Log \"PID $targetPid terminato, procedo\"",
            "Start-Sleep -Milliseconds 1000",
            "robocopy " + work
                + "\\extracted' 'C:\\Users\\O''Brien\\AppData\\Local\\Programs\\Velandra' /E /IS /IT "
                  "/R:15 /W:1 /NFL /NDL /NJH /NJS",
            "Log \"robocopy terminato con codice di uscita $LASTEXITCODE\"",
            "[Console.Win32ShowWindow]::FreeConsole()",
            "$newProcess = Start-Process -FilePath "
            "'C:\\Users\\O''Brien\\AppData\\Local\\Programs\\Velandra\\velandra.exe' "
            "-PassThru",
            "Log \"Start-Process eseguito, nuovo PID $($newProcess.Id)\"",
            "Start-Sleep -Milliseconds 1500",
            "if (Get-Process -Id $newProcess.Id -ErrorAction SilentlyContinue) {",
            "Log \"Rilancio confermato: il PID $($newProcess.Id) è ancora in esecuzione\"",
            "Log \"ATTENZIONE: il PID $($newProcess.Id) non risulta più in esecuzione poco dopo l'avvio\"",
            "Remove-Item -LiteralPath " + work + "\\extracted' -Recurse -Force -ErrorAction SilentlyContinue",
            "Remove-Item -LiteralPath " + work + "\\update.zip' -Force -ErrorAction SilentlyContinue",
            "Log \"Pulizia completata\"",
            "schtasks /Delete /TN \"VelandraUpdate_1733990000124\" /F 2>$null",
        };
        qsizetype from = 0;
        for (const QString &step : steps) {
            // The search starts where the last match ended, so a step that occurs only earlier in
            // the script counts as missing.
            const qsizetype at = script.indexOf(step, from);
            if (at < 0)
                QFAIL(qPrintable("missing or out of order: " + step + "\n--- script:\n" + script));
            from = at + step.size();
        }
        // Every path went through psQuote: no apostrophe of O'Brien is left single.
        QCOMPARE(script.count("O'Brien"), 0);
        QCOMPARE(script.count("O''Brien"), 6); // log, extraction twice, installation, executable, archive
    }

    // Windows PowerShell reads a script without the mark in the system's code page, which would
    // garble the è in the Italian log messages.
    void powerShellScriptFileCarriesAByteOrderMark()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("apply_update.ps1");
        writePowerShellScript(path, QStringLiteral("Log \"è\"\r\n"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is opened without text mode, so the line ending is compared as stored. In the
        // literal a hex escape runs on over any hex digits that follow; L and the backslash end it
        // here.
        QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBFLog \"\xC3\xA8\"\r\n"));
    }

    void scheduledTaskArgumentsAreExactlyThese()
    {
        const QString script = "C:\\Users\\O'Brien\\AppData\\Local\\Temp\\velandra_update_1\\apply_update.ps1";
        // The command after /TR is one argument, with the script path in double quotes so that
        // blanks do not split it. schtasks demands a start time for ONCE, while /Run starts the
        // task without waiting for it; /F replaces a task of the same name without asking.
        QCOMPARE(scheduledTaskCreateArguments("VelandraUpdate_2", script),
            QStringList({"/Create", "/TN", "VelandraUpdate_2", "/TR",
                "powershell.exe -WindowStyle Hidden -ExecutionPolicy Bypass -File \"" + script + "\"", "/SC", "ONCE",
                "/ST", "23:59", "/F"}));
        QCOMPARE(scheduledTaskRunArguments("VelandraUpdate_2"), QStringList({"/Run", "/TN", "VelandraUpdate_2"}));
        QCOMPARE(closeOtherInstancesArguments(4242),
            QStringList({"-NoProfile", "-Command",
                "Get-Process -Name velandra -ErrorAction SilentlyContinue | Where-Object Id -ne 4242 | Stop-Process "
                "-Force -ErrorAction SilentlyContinue"}));
    }

    void packageManagerFolders_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("managed");
        QTest::newRow("a package's binaries") << "/usr/bin" << true;
        QTest::newRow("a package's own folder") << "/usr/lib/velandra" << true;
        // The doubled and the trailing slash must not matter, so the text cannot be compared as it
        // stands.
        QTest::newRow("written unclean") << "/usr//bin/" << true;
        // /usr/local lies under /usr and still does not count as managed, so it has to be told
        // apart from the rest.
        QTest::newRow("the administrator's") << "/usr/local/velandra" << false;
        QTest::newRow("a user's archive") << "/home/anna/Velandra" << false;
        // A bare prefix test for /usr would take this one; the match must end at a folder
        // boundary.
        QTest::newRow("a look-alike name") << "/usrlocal/velandra" << false;
        QTest::newRow("an optional package") << "/opt/velandra" << false;
    }
    void packageManagerFolders()
    {
        QFETCH(QString, folder);
        QTEST(packageManagerFolder(folder), "managed");
    }

    // What sh makes of the quoted word is the text itself, whatever it holds.
    void shQuoteSurvivesTheShell_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("blanks") << "/home/a b/Velandra";
        QTest::newRow("apostrophes") << "/home/O'Brien's/Velandra";
        QTest::newRow("substitution") << "/tmp/$(touch pwned)/`id`";
        QTest::newRow("quotes and backslash") << "a\"b\\c";
        QTest::newRow("new line") << "a\nb";
        QTest::newRow("empty") << "";
    }
    void shQuoteSurvivesTheShell()
    {
        QFETCH(QString, text);
        QProcess sh;
        // QProcess hands the -c text over as one argument, so shQuote is the only quoting at work.
        // printf %s adds no newline and leaves backslashes in its argument alone, so the output
        // can be compared exactly.
        sh.start("/bin/sh", {"-c", "printf %s " + shQuote(text)});
        QVERIFY(sh.waitForFinished());
        QCOMPARE(QString::fromUtf8(sh.readAllStandardOutput()), text);
    }
};

QTEST_GUILESS_MAIN(TestHandoffScripts)
#include "tst_handoff_scripts.moc"
