#pragma once

#include "core/vault/passwords.h"

#include <QList>

// About thirty entries such as a real user keeps: every category, a few notes, strong and
// weak passwords, one password used twice, one entry without a guessable site; a few with
// web addresses, one-time codes, custom fields, a history and the favourite star.
QList<Passwords> seedEntries();

// Entries for the trash, each with how many days ago it was deleted.
struct TrashSeed
{
    Passwords entry;
    int daysAgo;
};
QList<TrashSeed> seedTrash();
