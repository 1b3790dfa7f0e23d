#pragma once

#include <QString>

#include <array>
#include <optional>

// Release versions are three dot-separated integers ("2.1.0"); anything else is
// unreadable, and an unreadable version never triggers an update.
using VersionParts = std::array<qint64, 3>;

// The three integers, or none unless the text splits at "." into exactly three pieces
// that each read as a decimal integer: "1.2", "1.2.3.4", "1.2.3-beta", "1.2.3+4" are none.
std::optional<VersionParts> versionParts(const QString &version);

// True only when `offered` is strictly newer than `running`, comparing major, minor and
// patch as numbers (1.10.0 is newer than 1.9.9; 01.2.3 equals 1.2.3).
bool isNewerVersion(const QString &offered, const QString &running);

// The running version from the platform's product version: everything before the first
// "+" ("2.0.3+17" gives "2.0.3").
QString runningVersionFrom(const QString &productVersion);
