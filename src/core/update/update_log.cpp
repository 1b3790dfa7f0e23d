/*
 * Writes timestamped lines to the update log, opening and closing the file for each one so that
 * nothing holds it between events.
 */
#include "core/update/update_log.h"

#include "core/update/update_failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString resolveUpdateLogPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("update.log"));
}

QString updateLogLine(const QDateTime &when, const QString &message)
{
    return when.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) + u' ' + message + u'\n';
}

void logUpdateEvent(const QString &logPath, const QString &message, bool append)
{
    // Opening a file does not create its folders. If this fails, the open below fails too and
    // throws.
    QDir().mkpath(QFileInfo(logPath).absolutePath());
    QFile log(logPath);
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::Truncate);
    if (!log.open(mode) || log.write(updateLogLine(QDateTime::currentDateTime(), message).toUtf8()) < 0)
        throw UpdateFailure(QStringLiteral("Impossibile scrivere il registro dell'aggiornamento: ") + logPath);
}
