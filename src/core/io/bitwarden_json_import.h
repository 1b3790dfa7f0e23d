#pragma once

#include "core/io/imported_item.h"

#include <QByteArrayView>

// Bitwarden's unencrypted JSON export: {"encrypted": false, "folders": [...], "items":
// [...]}. Logins, secure notes, cards and identities all become items; what a card or an
// identity holds goes into the notes. Throws ImportError for text that is not JSON (naming
// the line), for an encrypted export, and for JSON that is not shaped like this export.
namespace bitwarden_json_import {

inline constexpr qsizetype maxItems = 100'000;

QList<ImportedItem> read(QByteArrayView bytes);

} // namespace bitwarden_json_import
