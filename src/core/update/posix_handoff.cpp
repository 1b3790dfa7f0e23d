#include "core/update/posix_handoff.h"

#include <QDir>
#include <QStringList>

bool packageManagerFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    const auto within = [&clean](const QString &top) { return clean == top || clean.startsWith(top + u'/'); };
    return within(QStringLiteral("/usr")) && !within(QStringLiteral("/usr/local"));
}

QString shQuote(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + escaped + u'\'';
}

QString posixHandoffScript(const HandoffPlan &plan)
{
    const QString log = shQuote(plan.logPath);
    const QString extracted = shQuote(plan.extractionFolder);
    const QStringList lines {
        QStringLiteral("#!/bin/sh"),
        QStringLiteral("log() {"),
        QStringLiteral(
            "    printf '%s [script] %s\\n' \"$(date +%Y-%m-%dT%H:%M:%S.%7N%:z)\" \"$1\" >>%1 2>/dev/null || :")
            .arg(log),
        QStringLiteral("}"),
        // A process that has ended but was not yet reaped still answers kill -0.
        QStringLiteral("running() {"),
        QStringLiteral("    kill -0 \"$1\" 2>/dev/null && [ \"$(ps -o stat= -p \"$1\" 2>/dev/null | cut -c1)\" != Z ]"),
        QStringLiteral("}"),
        QString(),
        QStringLiteral("target_pid=%1").arg(plan.oldProcessId),
        QStringLiteral("log \"In attesa che il PID $target_pid termini\""),
        QStringLiteral("while running \"$target_pid\"; do sleep 0.3; done"),
        QStringLiteral("log \"PID $target_pid terminato, procedo\""),
        QStringLiteral("sleep 1"),
        QString(),
        // Each file is replaced, not rewritten in place: a program that still maps the old
        // one keeps it, and the copy does not fail on a busy executable.
        QStringLiteral("cp -R --remove-destination -- %1/. %2/").arg(extracted, shQuote(plan.installationFolder)),
        QStringLiteral("log \"cp terminato con codice di uscita $?\""),
        QString(),
        // Started from a subshell that ends at once, so the new version is not the script's
        // child and outlives it.
        QStringLiteral("new_pid=$(%1 </dev/null >/dev/null 2>&1 & echo $!)").arg(shQuote(plan.executablePath)),
        QStringLiteral("log \"Avvio eseguito, nuovo PID $new_pid\""),
        QString(),
        QStringLiteral("sleep 1.5"),
        QStringLiteral("if running \"$new_pid\"; then"),
        QStringLiteral("    log \"Rilancio confermato: il PID $new_pid è ancora in esecuzione\""),
        QStringLiteral("else"),
        QStringLiteral("    log \"ATTENZIONE: il PID $new_pid non risulta più in esecuzione poco dopo l'avvio\""),
        QStringLiteral("fi"),
        QString(),
        QStringLiteral("rm -rf -- %1").arg(extracted),
        QStringLiteral("rm -f -- %1").arg(shQuote(plan.archivePath)),
        QStringLiteral("log \"Pulizia completata\""),
    };
    return lines.join(u'\n') + u'\n';
}
