/*
 * Turns plain entries into encrypted rows, with one keyed cipher serving a whole list. The
 * single-entry call goes through the list call, so both build their rows the same way.
 */
#include "core/vault/encrypt_passwords.h"

#include "core/crypto/encryption_helper.h"
#include "core/crypto/field_cipher.h"
#include "core/crypto/field_text.h"
#include "core/vault/entry_document.h"

namespace {

Passwords encryptedWith(FieldCipher &cipher, const Passwords &plain)
{
    Passwords row;
    row.provider = cipher.sealText(plain.provider);
    row.username = cipher.sealText(plain.username);
    row.password = cipher.sealText(plain.password);
    row.notes = cipher.sealText(plain.notes);
    row.category = cipher.sealText(plain.category);
    row.extra = entry_document::seal(cipher, plain.extras);
    return row;
}

} // namespace

Passwords encryptPassword(const Passwords &plain, const QString &masterPassword, const QByteArray &salt)
{
    // The one-element list gives exactly one row, so front() has an element to copy.
    return encryptPasswords({plain}, masterPassword, salt).front();
}

QList<Passwords> encryptPasswords(const QList<Passwords> &plain, const QString &masterPassword, const QByteArray &salt)
{
    FieldCipher cipher;
    // The keys must be set before the loop, since each row is sealed with this cipher.
    cipher.useKeys(EncryptionHelper::keysFor(masterPassword, salt, FieldFormat::currentIterations));
    QList<Passwords> rows;
    rows.reserve(plain.size());
    for (const Passwords &entry : plain)
        rows.append(encryptedWith(cipher, entry));
    return rows;
}
