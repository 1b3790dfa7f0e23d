#pragma once

#include "core/vault/passwords.h"

#include <QString>

#include <optional>

// Two edits of one entry made apart (one offline, or on two devices at once), brought
// together against the entry as both started from. Plain entries throughout.
namespace entry_merge {

struct Merged
{
    // What is stored: each field changed on one side only takes that side; a field changed
    // on both takes the server's value.
    Passwords entry;
    // The local password lost to the server's is in `entry`'s history.
    bool passwordInHistory = false;
    // Another field was changed on both sides: the local entry as it was edited, to keep
    // beside it as a copy of its own (provider marked), so neither side is lost.
    std::optional<Passwords> conflictCopy;

    bool conflict() const { return passwordInHistory || conflictCopy.has_value(); }
};

// `local` and `server` both grew from `base`; `when` stamps a password moved to the history.
// The server's id, times and trash state stay; an entry in the trash there comes back out
// of it, edited. The extras merge member by member (addresses, code, custom fields,
// favourite); the history keeps every password either side replaced.
Merged merge(const Passwords &base, const Passwords &local, const Passwords &server, const QString &when);

// The provider of a conflict copy: "Banca (conflitto)".
QString conflictCopyName(const QString &provider);

} // namespace entry_merge
