#include "core/vault/decrypt_passwords.h"

#include "core/crypto/field_decryptor.h"

QList<Passwords> decryptPasswords(const QList<Passwords> &rows, const QString &masterPassword, const QByteArray &salt)
{
    FieldDecryptor decryptor(masterPassword, salt);
    QList<Passwords> plain;
    plain.reserve(rows.size());
    for (const Passwords &row : rows) {
        Passwords entry;
        entry.id = row.id;
        entry.provider = decryptor.decrypt(row.provider);
        entry.username = decryptor.decrypt(row.username);
        entry.password = decryptor.decrypt(row.password);
        entry.notes = decryptor.decrypt(row.notes);
        entry.category = decryptor.decrypt(row.category);
        entry.creato = row.creato;
        plain.append(std::move(entry));
    }
    return plain;
}

QList<Passwords> DecryptCache::decrypt(
    const QList<Passwords> &rows, const QString &masterPassword, const QByteArray &salt)
{
    // The list is compared by identity (the live stream delivers a new one on every
    // change); password and salt by value.
    const bool sameRows = rows.constData() == m_rows.constData() && rows.size() == m_rows.size();
    if (m_result && sameRows && masterPassword == m_masterPassword && salt == m_salt)
        return *m_result;

    QList<Passwords> result = decryptPasswords(rows, masterPassword, salt);
    m_rows = rows;
    m_masterPassword = masterPassword;
    m_salt = salt;
    m_result = std::move(result);
    return *m_result;
}

void DecryptCache::clear()
{
    m_rows.clear();
    m_masterPassword.clear();
    m_salt.clear();
    m_result.reset();
}
