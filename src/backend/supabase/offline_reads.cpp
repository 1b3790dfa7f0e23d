/*
 * Stores what the backend answers in the device's copy of the vault, and hands that copy back when
 * the backend cannot be reached. Writes go through keep(), which marks the client reachable before
 * it touches the copy and logs a failed write instead of passing it on. Reads go through
 * copyInstead(), which marks the client unreachable; rowsOf() and preferencesOf() then reshape the
 * copy as a backend answer.
 */
#include "backend/supabase/offline_reads.h"

#include "backend/client/backend_client.h"
#include "backend/client/backend_exceptions.h"
#include "backend/offline/local_vault_copy.h"
#include "backend/offline/sqlite_file.h"
#include "core/logging/log_categories.h"

#include <QDateTime>

namespace offline_reads {

namespace {

// Only the signed-in user's copy is written: a late answer for an account just signed out
// must not bring its copy back.
template<typename Store> void keep(BackendClient &client, const QString &uid, Store store)
{
    // Comes before the user check: an answer proves the backend reachable even when its rows are
    // no longer wanted.
    client.reachability().markReachable();
    const std::optional<AuthUser> user = client.auth().currentUser();
    if (!user || user->id != uid)
        return;
    const std::shared_ptr<LocalVaultCopy> copy = client.localCopies().forUser(uid);
    if (!copy)
        return;
    try {
        store(*copy, QDateTime::currentDateTimeUtc());
    } catch (const SqliteFileError &error) {
        // The vault still works online; only the copy falls behind.
        qCWarning(lcBackend).noquote() << QStringLiteral("Copia locale non aggiornata: ")
                + QString::fromUtf8(error.what());
    }
}

} // namespace

void keepRows(BackendClient &client, const QString &uid, const QList<QJsonObject> &rows)
{
    keep(client, uid, [&](LocalVaultCopy &copy, const QDateTime &now) { copy.storeRows(rows, now); });
}

void keepRows(BackendClient &client, const QString &uid, const QJsonArray &rows)
{
    QList<QJsonObject> objects;
    objects.reserve(rows.size());
    for (const QJsonValue &row : rows)
        objects.append(row.toObject());
    keepRows(client, uid, objects);
}

void keepPreferences(BackendClient &client, const QString &uid, const QJsonObject &row)
{
    keep(client, uid, [&](LocalVaultCopy &copy, const QDateTime &now) { copy.storePreferences(row, now); });
}

CopyKeeper::CopyKeeper(BackendClient &client, QString uid, Kind kind, std::shared_ptr<bool> fromBackend)
    : m_client(client)
    , m_uid(std::move(uid))
    , m_kind(kind)
    , m_fromBackend(std::move(fromBackend))
{ }

void CopyKeeper::replaceAll(const QJsonArray &rows, const QString &)
{
    // Rows the copy itself supplied must not go through keep(), which would mark the client
    // reachable and store them under the current time as if freshly fetched.
    if (!*m_fromBackend)
        return;
    // An empty list is stored for the vault, whose last row may be gone, but for preferences it
    // leaves the copy's row as it was.
    if (m_kind == Rows)
        keepRows(m_client, m_uid, rows);
    else if (!rows.isEmpty())
        keepPreferences(m_client, m_uid, rows.first().toObject());
}

// Changes come only over the socket, so from the backend.
void CopyKeeper::put(const QJsonValue &, const QJsonObject &row)
{
    if (m_kind == Rows)
        keep(m_client, m_uid, [&](LocalVaultCopy &copy, const QDateTime &now) { copy.putRow(row, now); });
    else
        keepPreferences(m_client, m_uid, row);
}

void CopyKeeper::remove(const QJsonValue &key)
{
    // Whole numbers in JSON also answer true to isDouble(), so integer ids pass. The removal of a
    // preferences row is ignored.
    if (m_kind == Rows && key.isDouble())
        keep(
            m_client, m_uid, [&](LocalVaultCopy &copy, const QDateTime &now) { copy.removeRow(key.toInteger(), now); });
}

std::shared_ptr<LocalVaultCopy> copyInstead(BackendClient &client, const QString &uid, const NetworkException &failure)
{
    std::shared_ptr<LocalVaultCopy> copy = client.localCopies().existing(uid);
    // A copy without preferences counts as no copy. With copies switched off the original failure
    // goes on unchanged; otherwise its text is extended and its timeout flag kept.
    if (!copy || !copy->hasPreferences()) {
        if (!client.localCopies().enabled())
            throw failure;
        throw NoLocalCopyException(failure.message()
                + QStringLiteral(" Su questo dispositivo non c'è ancora una copia del vault da aprire senza "
                                 "connessione: serve collegarsi al server almeno una volta."),
            failure.timedOut());
    }
    client.reachability().markUnreachable(copy->lastSync());
    return copy;
}

QJsonArray rowsOf(const LocalVaultCopy &copy)
{
    QJsonArray rows;
    for (const QJsonObject &row : copy.rows())
        rows.append(row);
    return rows;
}

QJsonArray preferencesOf(const LocalVaultCopy &copy)
{
    QJsonArray rows;
    if (copy.preferences())
        rows.append(*copy.preferences());
    return rows;
}

} // namespace offline_reads
