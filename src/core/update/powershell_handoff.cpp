/*
 * Prepares the Windows hand-off of an update: the PowerShell script's text, its file, and the
 * argument lists for schtasks and PowerShell; it starts no process itself. The script waits for
 * the old process to end, copies the release over the installation, starts the new version, then
 * removes the leftovers and its own scheduled task. The file has to exist before the task runs,
 * and the task needs the same name when created, when run and in the plan, or the script's last
 * line deletes another.
 */
#include "core/update/powershell_handoff.h"

#include "core/update/update_failure.h"

#include <QDir>
#include <QSaveFile>

// Inside a literal string PowerShell expands neither "$" nor backticks, so doubling the quotes is
// enough: C:\It's becomes 'C:\It''s'.
QString psQuote(const QString &text)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += u'\'';
    for (const QChar c : text) {
        // PowerShell ends a literal string at any of its single-quote characters, the
        // typographic ones too (a folder named "O’Brien"), and reads each doubled as one.
        if (isPowerShellSingleQuote(c))
            quoted += c;
        quoted += c;
    }
    quoted += u'\'';
    return quoted;
}

// A quote character missing from this set would end psQuote's literal early, and the rest of the
// path would be read as code.
bool isPowerShellSingleQuote(QChar c)
{
    return c == u'\'' || c == u'\u2018' || c == u'\u2019' || c == u'\u201A' || c == u'\u201B';
}

QString powerShellHandoffScript(const HandoffPlan &plan)
{
    // The values carry their own quotes from here on, so the templates below add none around them.
    const QString log = psQuote(QDir::toNativeSeparators(plan.logPath));
    const QString extracted = psQuote(QDir::toNativeSeparators(plan.extractionFolder));
    const QString installation = psQuote(QDir::toNativeSeparators(plan.installationFolder));
    const QString executable = psQuote(QDir::toNativeSeparators(plan.executablePath));
    const QString archive = psQuote(QDir::toNativeSeparators(plan.archivePath));
    // The order matters: Windows keeps a running executable locked, so the wait comes before the
    // copy, and $LASTEXITCODE is read right after robocopy, before another program can change it.
    // The closing '@ must start its line or the here-string does not end. robocopy's two paths go
    // through one arg() call, which fills both at once, so a "%2" within the first path stays as
    // it is. /E copies subfolders but deletes nothing that the release lacks.
    const QStringList lines {
        // The hidden window the task asks for is not honoured by every console host.
        QStringLiteral("$signature = @'"),
        QStringLiteral("[DllImport(\"kernel32.dll\")] public static extern IntPtr GetConsoleWindow();"),
        QStringLiteral("[DllImport(\"kernel32.dll\")] public static extern bool FreeConsole();"),
        QStringLiteral("[DllImport(\"user32.dll\")] public static extern bool ShowWindow(IntPtr hWnd, int nCmdShow);"),
        QStringLiteral("'@"),
        QStringLiteral("Add-Type -Namespace Console -Name Win32ShowWindow -MemberDefinition $signature"),
        QStringLiteral("[Console.Win32ShowWindow]::ShowWindow([Console.Win32ShowWindow]::GetConsoleWindow(), 0) | "
                       "Out-Null"),
        QString(),
        QStringLiteral("function Log([string]$msg) {"),
        QStringLiteral("    Add-Content -LiteralPath %1 -Value \"$(Get-Date -Format o) [script] $msg\" -Encoding UTF8 "
                       "-ErrorAction SilentlyContinue")
            .arg(log),
        QStringLiteral("}"),
        QString(),
        QStringLiteral("$targetPid = %1").arg(plan.oldProcessId),
        QStringLiteral("Log \"In attesa che il PID $targetPid termini\""),
        QStringLiteral("while (Get-Process -Id $targetPid -ErrorAction SilentlyContinue) { Start-Sleep -Milliseconds "
                       "300 }"),
        QStringLiteral("Log \"PID $targetPid terminato, procedo\""),
        QStringLiteral("Start-Sleep -Milliseconds 1000"),
        QString(),
        QStringLiteral("robocopy %1 %2 /E /IS /IT /R:15 /W:1 /NFL /NDL /NJH /NJS").arg(extracted, installation),
        QStringLiteral("Log \"robocopy terminato con codice di uscita $LASTEXITCODE\""),
        QString(),
        // After robocopy, which needs the console, and before the new version starts: a
        // process attached to this console would end with it.
        QStringLiteral("[Console.Win32ShowWindow]::FreeConsole() | Out-Null"),
        QString(),
        QStringLiteral("$newProcess = Start-Process -FilePath %1 -PassThru").arg(executable),
        QStringLiteral("Log \"Start-Process eseguito, nuovo PID $($newProcess.Id)\""),
        QString(),
        QStringLiteral("Start-Sleep -Milliseconds 1500"),
        QStringLiteral("if (Get-Process -Id $newProcess.Id -ErrorAction SilentlyContinue) {"),
        QStringLiteral("    Log \"Rilancio confermato: il PID $($newProcess.Id) è ancora in esecuzione\""),
        QStringLiteral("} else {"),
        QStringLiteral(
            "    Log \"ATTENZIONE: il PID $($newProcess.Id) non risulta più in esecuzione poco dopo l'avvio\""),
        QStringLiteral("}"),
        QString(),
        QStringLiteral("Remove-Item -LiteralPath %1 -Recurse -Force -ErrorAction SilentlyContinue").arg(extracted),
        QStringLiteral("Remove-Item -LiteralPath %1 -Force -ErrorAction SilentlyContinue").arg(archive),
        QStringLiteral("Log \"Pulizia completata\""),
        QString(),
        QStringLiteral("schtasks /Delete /TN \"%1\" /F 2>$null").arg(plan.taskName),
    };
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void writePowerShellScript(const QString &path, const QString &script)
{
    // QSaveFile puts the text under its final name only at commit, so a failure leaves no
    // half-written script there. The byte order mark makes Windows PowerShell read UTF-8; without
    // it, accented letters in messages and paths would be read in the system's code page.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("\xEF\xBB\xBF") != 3 || file.write(script.toUtf8()) < 0
        || !file.commit())
        throw UpdateFailure(QStringLiteral("Impossibile scrivere lo script di aggiornamento: ") + path);
}

QStringList scheduledTaskCreateArguments(const QString &taskName, const QString &scriptPath)
{
    // The /TR command is a single argument, so the script path needs quotes of its own in case it
    // holds spaces. ONCE demands a start time, hence /ST; scheduledTaskRunArguments starts the
    // task without waiting for it. /F replaces a task of the same name instead of asking.
    return {QStringLiteral("/Create"), QStringLiteral("/TN"), taskName, QStringLiteral("/TR"),
        QStringLiteral("powershell.exe -WindowStyle Hidden -ExecutionPolicy Bypass -File \"%1\"")
            .arg(QDir::toNativeSeparators(scriptPath)),
        QStringLiteral("/SC"), QStringLiteral("ONCE"), QStringLiteral("/ST"), QStringLiteral("23:59"),
        QStringLiteral("/F")};
}

QStringList scheduledTaskRunArguments(const QString &taskName)
{
    return {QStringLiteral("/Run"), QStringLiteral("/TN"), taskName};
}

// Spares the process with the given id and ends the others at once, with no chance to save.
// Finding none is not reported as an error.
QStringList closeOtherInstancesArguments(qint64 processId)
{
    return {QStringLiteral("-NoProfile"), QStringLiteral("-Command"),
        QStringLiteral("Get-Process -Name velandra -ErrorAction SilentlyContinue | Where-Object Id -ne %1 | "
                       "Stop-Process -Force -ErrorAction SilentlyContinue")
            .arg(processId)};
}
