#pragma once

#include "core/vault/passwords.h"

#include <QList>

// About thirty entries such as a real user keeps: every category, a few notes, strong and
// weak passwords, one password used twice, one entry without a guessable site.
QList<Passwords> seedEntries();
