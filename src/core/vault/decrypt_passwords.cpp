#include "core/vault/decrypt_passwords.h"

#include "core/crypto/field_decryptor.h"
#include "core/crypto/secure_memory.h"
#include "core/vault/entry_document.h"

#include <QHashSeed>

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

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
    entry.extras = entry_document::open(decryptor, row.extra);
    entry.creato = row.creato;
    entry.modificato = row.modificato;
    entry.eliminato = row.eliminato;
    entry.pending = row.pending;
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

DecryptCache::DecryptCache()
    : m_digestSeed(QHashSeed::globalSeed())
{ }

QList<Passwords> DecryptCache::decrypt(
    const QList<Passwords> &rows, const QString &masterPassword, const QByteArray &salt)
{
    // The list is compared by identity (the live stream delivers a new one on every
    // change); password and salt by value.
    const bool sameKeys = m_result && masterPassword == m_masterPassword && salt == m_salt;
    if (sameKeys && rows.constData() == m_rows.constData() && rows.size() == m_rows.size())
        return *m_result;
    if (sameKeys)
        decryptChanges(rows, masterPassword, salt);
    else
        decryptAll(rows, masterPassword, salt);
    m_rows = rows;
    return *m_result;
}

size_t DecryptCache::digestOf(const Passwords &row) const
{
    // Each field's hash seeds the next, so the same texts split differently between the
    // fields give another digest.
    size_t digest = m_digestSeed;
    for (const QString *text : {&row.username, &row.provider, &row.password, &row.notes, &row.category})
        digest = qHash(QStringView(*text), digest);
    // Each optional column adds its text, or a marker of its absence.
    for (const std::optional<QString> *column : {&row.creato, &row.extra, &row.modificato, &row.eliminato})
        digest = *column ? qHash(QStringView(**column), digest) : qHash(digest, m_digestSeed);
    return qHash(row.pending, digest);
}

void DecryptCache::decryptAll(const QList<Passwords> &rows, const QString &masterPassword, const QByteArray &salt)
{
    // Nothing to reuse (the first list, or other keys): the whole list, on every core.
    QList<Passwords> result = decryptPasswords(rows, masterPassword, salt);
    QHash<qint64, Held> byId;
    byId.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].id)
            byId.insert(*rows[i].id, Held {digestOf(rows[i]), i});
    }
    wipe();
    m_masterPassword = masterPassword;
    m_salt = salt;
    m_result = std::move(result);
    m_byId = std::move(byId);
    m_lastDecrypted = rows.size();
}

void DecryptCache::decryptChanges(const QList<Passwords> &rows, const QString &masterPassword, const QByteArray &salt)
{
    // First what each row needs: its place in the held result when its digest is unchanged,
    // otherwise a decryption. All decryptions happen before anything held changes.
    QList<Passwords> &held = *m_result;
    std::vector<size_t> digests(size_t(rows.size()));
    std::vector<qsizetype> source(size_t(rows.size()), -1);
    std::vector<qsizetype> changed;
    bool inPlace = rows.size() == held.size();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Passwords &row = rows[i];
        digests[size_t(i)] = digestOf(row);
        const auto found = row.id ? m_byId.constFind(*row.id) : m_byId.constEnd();
        if (found != m_byId.constEnd() && found->digest == digests[size_t(i)])
            source[size_t(i)] = found->position;
        else
            changed.push_back(i);
        inPlace = inPlace && (source[size_t(i)] == i || source[size_t(i)] == -1);
    }
    QList<Passwords> plain;
    if (!changed.empty()) {
        FieldDecryptor decryptor(masterPassword, salt);
        plain.reserve(qsizetype(changed.size()));
        for (const qsizetype i : changed)
            plain.append(decryptRow(decryptor, rows[i]));
    }

    // Every row kept in its place (an edit): only the changed places are written.
    // Otherwise (an entry added, removed or moved) a new result in the delivered order.
    if (inPlace) {
        for (qsizetype k = 0; k < plain.size(); ++k) {
            const qsizetype i = changed[size_t(k)];
            const std::optional<qint64> replaced = held.at(i).id;
            if (replaced && replaced != rows[i].id) {
                const auto stale = m_byId.constFind(*replaced);
                if (stale != m_byId.constEnd() && stale->position == i)
                    m_byId.erase(stale);
            }
            held[i] = std::move(plain[k]);
        }
    } else {
        QList<Passwords> result;
        result.reserve(rows.size());
        qsizetype next = 0;
        for (size_t i = 0; i < size_t(rows.size()); ++i)
            result.append(source[i] >= 0 ? held.at(source[i]) : std::move(plain[next++]));
        held = std::move(result);
    }
    for (const qsizetype i : changed) {
        if (rows[i].id)
            m_byId.insert(*rows[i].id, Held {digests[size_t(i)], i});
    }
    if (!inPlace) {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows[i].id && source[size_t(i)] >= 0)
                m_byId[*rows[i].id].position = i;
        }
    }
    const auto withId = std::count_if(rows.cbegin(), rows.cend(), [](const Passwords &row) { return row.id; });
    // Entries no longer delivered leave the table.
    if (m_byId.size() != withId) {
        m_byId.removeIf([&held](const QHash<qint64, Held>::iterator &entry) {
            const qsizetype at = entry.value().position;
            return at >= held.size() || held.at(at).id != entry.key();
        });
    }
    m_lastDecrypted = qsizetype(changed.size());
}

qsizetype DecryptCache::wipe()
{
    qsizetype left = 0;
    m_byId.clear();
    m_rows.clear();
    wipeText(m_masterPassword);
    m_salt.clear();
    if (m_result) {
        QList<Passwords> result = std::move(*m_result);
        m_result.reset();
        const bool alone = result.isDetached();
        for (qsizetype i = 0; i < result.size(); ++i) {
            // Through a const element: a list shared with another holder is not copied.
            const Passwords &entry = result.at(i);
            QList<const QString *> texts {
                &entry.username, &entry.provider, &entry.password, &entry.notes, &entry.category};
            texts.append(entry.extras.secretTexts());
            for (const QString *text : texts) {
                if (text->isEmpty())
                    continue;
                if (!alone || !wipeText(const_cast<QString &>(*text)))
                    ++left;
            }
        }
    }
    m_lastDecrypted = 0;
    m_lastWipeLeft = left;
    return left;
}
