/*
 * Decrypts a field in three steps: parsing yields the iteration count, the count picks the keys,
 * and the cipher takes those keys before it opens the field.
 */
#include "core/crypto/field_decryptor.h"

#include "core/crypto/encryption_helper.h"

FieldDecryptor::FieldDecryptor(const QString &masterPassword, const QByteArray &salt)
    : m_masterPassword(masterPassword)
    , m_salt(salt)
{ }

const std::shared_ptr<const DerivedKeys> &FieldDecryptor::keysFor(std::optional<int> iterations)
{
    for (const auto &[count, keys] : m_keys) {
        if (count == iterations)
            return keys;
    }
    m_keys.append({iterations, EncryptionHelper::keysFor(m_masterPassword, m_salt, iterations)});
    // The reference holds only until a later append moves the entries.
    return m_keys.back().second;
}

QString FieldDecryptor::decrypt(QStringView fieldText)
{
    const FieldFormat::ParsedField field = FieldFormat::parse(fieldText);
    m_cipher.useKeys(keysFor(field.iterations));
    return m_cipher.open(field);
}
