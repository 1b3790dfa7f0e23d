#pragma once

#include "core/crypto/field_cipher.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <utility>
#include <optional>

// Decrypts any number of field texts for one master password and salt with one cipher.
// Keys are looked up in the shared cache once per iteration count seen, not once per
// field, so a whole vault list costs little beyond the AES and HMAC work itself.
class FieldDecryptor
{
public:
    FieldDecryptor(const QString &masterPassword, const QByteArray &salt);

    // As EncryptionHelper::decryptData, with the same exceptions.
    QString decrypt(QStringView fieldText);

private:
    const std::shared_ptr<const DerivedKeys> &keysFor(std::optional<int> iterations);

    const QString m_masterPassword;
    const QByteArray m_salt;
    FieldCipher m_cipher;
    QVarLengthArray<std::pair<std::optional<int>, std::shared_ptr<const DerivedKeys>>, 2> m_keys;
};
