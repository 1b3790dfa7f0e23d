#include "core/vault/decrypt_passwords.h"

#include "core/crypto/field_decryptor.h"

#include <exception>
#include <system_error>
#include <thread>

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

// Below this many rows for each thread, starting a second thread costs more than it saves.
constexpr qsizetype kMinRowsPerThread = 256;

// Rows [begin, end) into the same places of `out`, with one decryptor (a cipher is not
// shared between threads).
void decryptRange(const QList<Passwords> &rows, qsizetype begin, qsizetype end, const QString &masterPassword,
    const QByteArray &salt, Passwords *out)
{
    FieldDecryptor decryptor(masterPassword, salt);
    for (qsizetype i = begin; i < end; ++i)
        out[i] = decryptRow(decryptor, rows.at(i));
}

// Splits a long list over two threads. The first half's failure wins over the second's,
// so the exception is always the one of the first field that fails.
bool decryptOnTwoThreads(
    const QList<Passwords> &rows, const QString &masterPassword, const QByteArray &salt, Passwords *out)
{
    const qsizetype half = rows.size() / 2;
    std::exception_ptr secondFailure;
    std::thread second;
    try {
        second = std::thread([&] {
            try {
                decryptRange(rows, half, rows.size(), masterPassword, salt, out);
            } catch (...) {
                secondFailure = std::current_exception();
            }
        });
    } catch (const std::system_error &) {
        return false; // no thread to be had
    }
    std::exception_ptr firstFailure;
    try {
        decryptRange(rows, 0, half, masterPassword, salt, out);
    } catch (...) {
        firstFailure = std::current_exception();
    }
    second.join();
    if (firstFailure)
        std::rethrow_exception(firstFailure);
    if (secondFailure)
        std::rethrow_exception(secondFailure);
    return true;
}

} // namespace

QList<Passwords> decryptPasswords(const QList<Passwords> &rows, const QString &masterPassword, const QByteArray &salt)
{
    QList<Passwords> plain(rows.size());
    Passwords *out = plain.data();
    const bool split = rows.size() >= 2 * kMinRowsPerThread && std::thread::hardware_concurrency() > 1
        && decryptOnTwoThreads(rows, masterPassword, salt, out);
    if (!split)
        decryptRange(rows, 0, rows.size(), masterPassword, salt, out);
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
    QList<Passwords> result;
    QHash<qint64, Held> byId;
    byId.reserve(rows.size());
    qsizetype decrypted = 0;
    if (!sameKeys || m_byId.isEmpty()) {
        // Nothing to reuse (the first list, or other keys): the whole list, on every core.
        result = decryptPasswords(rows, masterPassword, salt);
        decrypted = rows.size();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows[i].id)
                byId.insert(*rows[i].id, Held {rows[i], result[i]});
        }
    } else {
        FieldDecryptor decryptor(masterPassword, salt);
        result.reserve(rows.size());
        for (const Passwords &row : rows) {
            const auto held = row.id ? m_byId.constFind(*row.id) : m_byId.constEnd();
            if (held != m_byId.constEnd() && held->stored == row) {
                result.append(held->plain);
            } else {
                result.append(decryptRow(decryptor, row));
                ++decrypted;
            }
            if (row.id)
                byId.insert(*row.id, Held {row, result.constLast()});
        }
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
