/*
 * Converts an entry's extras to one encrypted JSON text and back. The overloads taking a master
 * password and salt set up the cipher or decryptor, then delegate to the others.
 */
#include "core/vault/entry_document.h"

#include "core/crypto/encryption_helper.h"
#include "core/crypto/field_cipher.h"
#include "core/crypto/field_decryptor.h"
#include "core/crypto/secure_memory.h"

namespace entry_document {

std::optional<QString> seal(FieldCipher &cipher, const EntryExtras &extras)
{
    // Empty extras give no text at all, which open() answers with default-constructed extras.
    if (extras.isEmpty())
        return std::nullopt;
    QString plain = entry_document_json::write(extras);
    QString sealed = cipher.sealText(plain);
    wipeText(plain);
    return sealed;
}

EntryExtras open(FieldDecryptor &decryptor, const std::optional<QString> &stored)
{
    if (!stored)
        return {};
    QString plain = decryptor.decrypt(*stored);
    // Reading can throw on the decrypted text, so the plain copy is wiped on both ways out and the
    // exception goes on unchanged.
    try {
        EntryExtras extras = entry_document_json::read(plain);
        wipeText(plain);
        return extras;
    } catch (...) {
        wipeText(plain);
        throw;
    }
}

std::optional<QString> seal(const EntryExtras &extras, const QString &masterPassword, const QByteArray &salt)
{
    FieldCipher cipher;
    cipher.useKeys(EncryptionHelper::keysFor(masterPassword, salt, FieldFormat::currentIterations));
    return seal(cipher, extras);
}

EntryExtras open(const std::optional<QString> &stored, const QString &masterPassword, const QByteArray &salt)
{
    FieldDecryptor decryptor(masterPassword, salt);
    return open(decryptor, stored);
}

} // namespace entry_document
