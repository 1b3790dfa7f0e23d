#pragma once

#include "core/vault/passwords.h"

#include <QList>
#include <QString>

// The one entry an ENTRY argument names: an entry's id, or else a text that names exactly
// one entry (its provider, ignoring case, or else the only provider that contains it, as
// the vault's search finds it). Throws CliFailure: Failure when nothing matches, Usage
// when several do (their table in the message, to pick an id from).
Passwords findEntry(const QList<Passwords> &entries, const QString &entry);
