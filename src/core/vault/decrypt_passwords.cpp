#include "core/vault/decrypt_passwords.h"

#include "core/crypto/field_decryptor.h"

namespace {
Passwords decryptRow(FieldDecryptor &decryptor, const Passwords &row)
{
    Passwords entry;
    entry.id = row.id;
    entry.provider = decryptor.decrypt(row.provider);
    entry.username = decryptor.decrypt(row.username);
    entry.password = decryptor.decrypt(row.password);
    entry.notes = decryptor.decrypt(row.notes);
    entry.category = decryptor.decrypt(row.category);
    entry.creato = row.creato;
    return entry;
}
} // namespace

QList<Passwords> decryptPasswords(const QList<Passwords> &rows, const QString &masterPassword, const QByteArray &salt)
{
    FieldDecryptor decryptor(masterPassword, salt);
    QList<Passwords> plain;
    plain.reserve(rows.size());
    for (const Passwords &row : rows)
        plain.append(decryptRow(decryptor, row));
    return plain;
}

QList<Passwords> DecryptCache::decrypt(
    const QList<Passwords> &rows, const QString &masterPassword, const QByteArray &salt)
{
    // The list is compared by identity (the live stream delivers a new one on every
    // change); password and salt by value.
    const bool sameKeys = m_result && masterPassword == m_masterPassword && salt == m_salt;
    const bool sameRows = rows.constData() == m_rows.constData() && rows.size() == m_rows.size();
    if (sameKeys && sameRows)
        return *m_result;

    // Built aside and taken over only when every row decrypted.
    FieldDecryptor decryptor(masterPassword, salt);
    QList<Passwords> result;
    result.reserve(rows.size());
    QHash<qint64, Held> byId;
    byId.reserve(rows.size());
    qsizetype decrypted = 0;
    for (const Passwords &row : rows) {
        const auto held = (sameKeys && row.id) ? m_byId.constFind(*row.id) : m_byId.constEnd();
        if (held != m_byId.constEnd() && held->stored == row) {
            result.append(held->plain);
        } else {
            result.append(decryptRow(decryptor, row));
            ++decrypted;
        }
        if (row.id)
            byId.insert(*row.id, Held {row, result.constLast()});
    }
    m_rows = rows;
    m_masterPassword = masterPassword;
    m_salt = salt;
    m_result = std::move(result);
    m_byId = std::move(byId);
    m_lastDecrypted = decrypted;
    return *m_result;
}

void DecryptCache::clear()
{
    m_rows.clear();
    m_masterPassword.clear();
    m_salt.clear();
    m_result.reset();
    m_byId.clear();
    m_lastDecrypted = 0;
}
