#pragma once

#include "core/update/update_handoff.h"

#include <QString>
#include <QStringList>

// The Windows hand-off: a PowerShell script run by Task Scheduler, so that it is not a
// child of the application and survives the application's exit.

// A PowerShell literal string: single quotes, every single-quote character inside doubled.
QString psQuote(const QString &text);
// The characters PowerShell reads as a single quote: the apostrophe and U+2018 to U+201B.
bool isPowerShellSingleQuote(QChar c);

// The script's text: hide the console, wait for the old process, robocopy the release over
// the installation, detach from the console, start the new version, check that it stays
// up, clean up and delete its own task. Every step is logged as "[script]".
QString powerShellHandoffScript(const HandoffPlan &plan);

// Writes the script as UTF-8 with a byte-order mark: Windows PowerShell 5 reads a script
// without one in the ANSI code page, which would garble the accented log messages.
// Throws UpdateFailure.
void writePowerShellScript(const QString &path, const QString &script);

// The arguments of the two schtasks.exe runs that create the one-off task and start it.
QStringList scheduledTaskCreateArguments(const QString &taskName, const QString &scriptPath);
QStringList scheduledTaskRunArguments(const QString &taskName);

// The arguments of powershell.exe that end every other running copy of the application.
QStringList closeOtherInstancesArguments(qint64 processId);
