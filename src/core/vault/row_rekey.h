#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

class FieldCipher;

// The re-encryption of one stored `passwords` row under other keys, as a change of the
// master password needs it. Works on the row as the backend gives it, so every encrypted
// column is carried, also ones this build does not read.
namespace RowRekey {

// The row's encrypted columns: the five entry fields, and the entry's extra data when the
// row has it.
QStringList encryptedColumnsOf(const QJsonObject &row);

// A digest of what the row holds now (its encrypted columns and its change time when it
// has one): a copy re-encrypted from it is stale once the row changes.
QString sourceOf(const QJsonObject &row);

// The plain text of one field under the old keys; throws as decrypting does.
using OpenField = std::function<QString(const QString &fieldText)>;

// The encrypted columns re-encrypted under `to`'s keys, each checked by decrypting it
// again. Throws the first failure of opening a field, or std::runtime_error when the check
// fails; a row that fails is never half re-encrypted.
QJsonObject rekeyed(const QJsonObject &row, const OpenField &open, FieldCipher &to);

} // namespace RowRekey
