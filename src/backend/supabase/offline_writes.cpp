/*
 * Puts changes into the outbox of the device's copy and works out single rows as they look with
 * that outbox applied. A caller can ask waiting() first, take the base of an edit from shownRow(),
 * and hand the change to queue(), whose false result means that nothing was queued.
 */
#include "backend/supabase/offline_writes.h"

#include "backend/client/backend_client.h"
#include "backend/offline/local_vault_copy.h"
#include "backend/offline/sqlite_file.h"
#include "backend/supabase/offline_reads.h"
#include "core/logging/log_categories.h"

namespace offline_writes {

bool waiting(BackendClient &client, const QString &uid)
{
    const std::shared_ptr<LocalVaultCopy> copy = client.localCopies().existing(uid);
    return copy && !copy->outbox().isEmpty();
}

bool queue(BackendClient &client, const QString &uid, PendingChange change)
{
    const std::shared_ptr<LocalVaultCopy> copy = client.localCopies().existing(uid);
    if (!copy || !copy->hasPreferences())
        return false;
    try {
        copy->queue(std::move(change));
    } catch (const SqliteFileError &error) {
        qCWarning(lcBackend).noquote() << QStringLiteral("Modifica non messa in coda: ")
                + QString::fromUtf8(error.what());
        return false;
    }
    // Told only after the change is stored, so a list that redraws on this signal finds it in the
    // outbox.
    client.reachability().notifyOutboxChanged();
    return true;
}

QJsonObject shownRow(BackendClient &client, const QString &uid, qint64 id)
{
    const std::shared_ptr<LocalVaultCopy> copy = client.localCopies().existing(uid);
    if (!copy)
        return {};
    QList<Passwords> rows;
    try {
        rows = copy->withOutbox(Passwords::listFromJson(offline_reads::rowsOf(*copy)));
    } catch (const std::exception &) {
        // Rows that cannot be converted give the same empty object as a missing copy or an unknown
        // id.
        return {};
    }
    for (const Passwords &row : std::as_const(rows)) {
        if (row.id != id)
            continue;
        QJsonObject shown = row.toJsonWithExtra();
        shown.insert(QStringLiteral("id"), id);
        // A missing time is written as an explicit null. The sender later matches the base's
        // modificato against the server's row.
        const auto optional = [&shown](const char *column, const std::optional<QString> &value) {
            shown.insert(QLatin1StringView(column), value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null));
        };
        optional("creato", row.creato);
        optional("modificato", row.modificato);
        optional("eliminato", row.eliminato);
        return shown;
    }
    return {};
}

} // namespace offline_writes
