#pragma once

#include "core/vault/passwords.h"

#include <QByteArray>
#include <QList>

namespace csv_export {

// The plain CSV of decrypted entries: a header "provider,username,password,notes,category"
// and one row per entry, which the importer reads back as the "Velandra (CSV)" format.
QByteArray write(const QList<Passwords> &entries);

} // namespace csv_export
