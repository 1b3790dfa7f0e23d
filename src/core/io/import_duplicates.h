#pragma once

#include "core/vault/passwords.h"

#include <QList>

// Entries to import against what the vault already holds. An entry is a duplicate when an
// entry with the same provider, username and password exists (exact texts), in the vault
// or earlier in the same file: importing a file twice, or again after a run that stopped
// part-way, adds nothing twice.
struct ImportPlan
{
    QList<Passwords> toAdd;
    qsizetype duplicates = 0;
};

namespace import_duplicates {

ImportPlan plan(const QList<Passwords> &incoming, const QList<Passwords> &existing);

} // namespace import_duplicates
