#pragma once

#include "core/vault/passwords.h"

#include <QString>

// Earlier passwords of an entry, kept in its extra document when a password is replaced.
namespace password_history {

// `edited` as it is to be saved over `stored` (both plain): when the password changed, the
// replaced one joins the front of the history with the time `when`.
Passwords withReplacedPassword(const Passwords &stored, Passwords edited, const QString &when);

// The entry with history item `index` as its password again; the password it replaces
// goes to the front of the history at `when`, so nothing is lost. An index out of range
// returns the entry unchanged.
Passwords restored(const Passwords &entry, qsizetype index, const QString &when);

} // namespace password_history
