#pragma once

#include "core/vault/passwords.h"

#include <QVariantMap>

// A decrypted entry as the page properties that carry it from one screen to the next
// (list → details → editor). The entry stays in this process's memory.
QVariantMap entryToVariant(const Passwords &entry);
Passwords entryFromVariant(const QVariantMap &map);
