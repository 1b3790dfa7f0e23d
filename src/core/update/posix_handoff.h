#pragma once

#include "core/update/update_handoff.h"

#include <QString>

// The Linux hand-off: a POSIX sh script, started detached in a session of its own, that
// does what the Windows script does with the tools every system has.

// Whether `folder` holds the package manager's files: /usr and what is under it, but for
// /usr/local, the administrator's own. Root can write there, but replacing a package's
// files behind the package manager's back would leave it with files it no longer knows.
bool packageManagerFolder(const QString &folder);

// A single-quoted sh word: every single quote inside becomes '\''.
QString shQuote(const QString &text);

// The script's text: wait for the old process, copy the release over the installation
// (replacing files rather than writing into them, so a program still mapped keeps its
// old copy), start the new version outside the script's own process tree, check that it
// stays up, clean up. Every step is logged as "[script]".
QString posixHandoffScript(const HandoffPlan &plan);
