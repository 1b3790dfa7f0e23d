#pragma once

#include "core/vault/entry_extras.h"

#include <QByteArray>
#include <QString>

#include <optional>

class FieldCipher;
class FieldDecryptor;

// An entry's extra document as the row's `extra` column holds it: one field text of the
// vault's own format (docs/vault-format.md) whose plain text is the document's JSON.
// Whoever re-encrypts a vault under new keys opens each row's document with the old keys
// and seals it with the new ones, as the five fields.
namespace entry_document {

// None when the entry holds nothing beyond its five fields: the column stays null, as on
// a row written before the column existed. `cipher` must hold its keys already.
std::optional<QString> seal(FieldCipher &cipher, const EntryExtras &extras);
// A null column opens as an empty document. Throws what decrypting a field throws, or
// EntryDocumentException for a document this version cannot read.
EntryExtras open(FieldDecryptor &decryptor, const std::optional<QString> &stored);

// The same with the keys of a master password and salt (600000 iterations for sealing).
std::optional<QString> seal(const EntryExtras &extras, const QString &masterPassword, const QByteArray &salt);
EntryExtras open(const std::optional<QString> &stored, const QString &masterPassword, const QByteArray &salt);

} // namespace entry_document
