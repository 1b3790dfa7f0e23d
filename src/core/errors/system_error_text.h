#pragma once

#include <QString>

// What the operating system said, in Italian for the user: its own texts (strerror,
// QFile::errorString) are English.

// The reason for an errno value ("non hai il permesso", "il disco è pieno", ...).
QString systemErrorText(int error);

// Why `path` cannot be opened for reading, asked of the file system.
QString fileOpenProblem(const QString &path);
