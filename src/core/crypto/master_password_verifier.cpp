/*
 * Seals a fixed text into a check value and later tests a typed password by decrypting that value
 * and comparing.
 */
#include "core/crypto/master_password_verifier.h"

#include "core/crypto/crypto_exceptions.h"
#include "core/crypto/encryption_helper.h"
#include "core/crypto/field_cipher.h"

QString MasterPasswordVerifier::make(const QString &masterPassword, const QByteArray &salt)
{
    return EncryptionHelper::encryptData(QString::fromLatin1(plainText), masterPassword, salt);
}

QString MasterPasswordVerifier::make(FieldCipher &cipher)
{
    // The text records the default count, 600000, so the cipher's keys must come from that many
    // iterations.
    return cipher.sealText(QString::fromLatin1(plainText));
}

void MasterPasswordVerifier::check(const QString &verifier, const QString &masterPassword, const QByteArray &salt)
{
    QString plain;
    try {
        plain = EncryptionHelper::decryptData(verifier, masterPassword, salt);
    } catch (const PlainTextEncodingException &) {
        // The MAC already matched, so the password is right and the stored value is at fault.
        throw InvalidCiphertextException();
    }
    // A good MAC over another text is a value no client of ours wrote.
    if (plain != QLatin1String(plainText))
        throw InvalidCiphertextException();
}
