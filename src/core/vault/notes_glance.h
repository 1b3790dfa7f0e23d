#pragma once

#include <QString>

// The notes as a list row or the import preview shows them at a glance, with someone
// perhaps looking over the shoulder: without the lines that hold a one-time-code secret
// (an imported "TOTP: …" line, an otpauth:// address, a "secret=" parameter). Only the
// entry's details show the notes whole.
QString notesWithoutSecrets(const QString &notes);
