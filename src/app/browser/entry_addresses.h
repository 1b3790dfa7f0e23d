#pragma once

#include "core/vault/passwords.h"

#include <QStringList>

// The web addresses saved with an entry, the first being its main one. The only place the
// browser code reads them, so matching follows the entry's record wherever it keeps them.
QStringList entryAddresses(const Passwords &entry);
