#pragma once

#include <QDateTime>
#include <QString>

// "update.log" in the application's per-user data folder. Both sides of an installation
// write to it: the application and the hand-off script.
QString resolveUpdateLogPath();

// Writes "{local date-time, ISO-8601 with milliseconds, no zone} {message}\n" to the log,
// creating its folder when missing; `append` false starts the file afresh. Throws
// UpdateFailure when the log cannot be written.
void logUpdateEvent(const QString &logPath, const QString &message, bool append = true);

// The line as written, for a given moment.
QString updateLogLine(const QDateTime &when, const QString &message);
