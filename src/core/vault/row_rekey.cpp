/*
 * Carries a row's encrypted columns from one set of keys to another and fingerprints the row they
 * were read from. One function names the columns, and both the digest and the re-encryption walk
 * that list, so a column added there enters both. Results are only returned; storing them is left
 * to the caller.
 */
#include "core/vault/row_rekey.h"

#include "core/crypto/field_cipher.h"
#include "core/crypto/field_text.h"
#include "core/crypto/secure_memory.h"

#include <QCryptographicHash>
#include <QJsonValue>

#include <stdexcept>

using namespace Qt::StringLiterals;

QStringList RowRekey::encryptedColumnsOf(const QJsonObject &row)
{
    // Listed even when the row lacks them: a missing column reads as not a string, so rekeyed
    // writes null for it.
    QStringList columns {u"username"_s, u"provider"_s, u"password"_s, u"notes"_s, u"category"_s};
    if (row.value("extra"_L1).isString())
        columns.append(u"extra"_s);
    return columns;
}

QString RowRekey::sourceOf(const QJsonObject &row)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QStringList parts = encryptedColumnsOf(row);
    parts.append(u"modificato"_s);
    for (const QString &column : parts) {
        const QJsonValue value = row.value(column);
        // Length-prefixed, so no two different rows share their bytes.
        const QByteArray text = value.isString() ? value.toString().toUtf8() : QByteArray();
        // "abc" adds "3:abc", an empty text "0:", a null or absent column "-1:", so empty and null
        // give different digests.
        hash.addData(QByteArray::number(value.isString() ? text.size() : -1) + ':');
        hash.addData(text);
    }
    return QString::fromLatin1(hash.result().toHex());
}

QJsonObject RowRekey::rekeyed(const QJsonObject &row, const OpenField &open, FieldCipher &to)
{
    QJsonObject result;
    for (const QString &column : encryptedColumnsOf(row)) {
        const QJsonValue value = row.value(column);
        // A null field stays null: there is nothing to re-encrypt.
        if (!value.isString()) {
            result.insert(column, QJsonValue::Null);
            continue;
        }
        QString plain = open(value.toString());
        const QString sealed = to.sealText(plain);
        QString check = to.open(FieldFormat::parse(sealed));
        // Kept in a flag so that both plain texts are wiped before a mismatch throws.
        const bool same = check == plain;
        wipeText(check);
        wipeText(plain);
        if (!same)
            throw std::runtime_error("verifica fallita dopo la ricifratura");
        result.insert(column, sealed);
    }
    return result;
}
