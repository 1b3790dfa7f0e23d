/*
 * Replays the outbox of the signed-in user's local copy against the backend, one change at a time
 * from its front. send() builds a Sending, whose run() passes each change to add(), edit() or
 * setTrash(). The rows that add() and edit() get back gather in m_stored, and run() moves them
 * into the copy before it settles the change. Exceptions decide what happens otherwise: a network
 * failure or a local error ends the run with the change still queued, while a refusal drops that
 * change with a notice and the run goes on.
 */
#include "backend/supabase/outbox_sender.h"

#include "backend/client/backend_client.h"
#include "backend/client/backend_exceptions.h"
#include "backend/offline/local_vault_copy.h"
#include "backend/offline/pending_change.h"
#include "backend/supabase/offline_reads.h"
#include "core/logging/log_categories.h"
#include "core/vault/decrypt_passwords.h"
#include "core/vault/encrypt_passwords.h"
#include "core/vault/entry_merge.h"
#include "core/vault/trash.h"

#include <QDateTime>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace outbox_sender {

namespace {

const QString kPasswords = u"passwords"_s;
const QString kLog = u"log"_s;
// An edit that meets a row changing under it again and again gives way after this many.
constexpr int kMergeAttempts = 3;

QList<EqFilter> byRow(qint64 id, const QString &uid)
{
    return {{u"id"_s, QString::number(id)}, {u"uid"_s, uid}};
}

Passwords plainOf(const QJsonObject &row, const QString &masterPassword, const QByteArray &salt)
{
    return decryptPasswords({Passwords::fromJson(row)}, masterPassword, salt).first();
}

// Ids and times are left out: a re-sent edit is compared with its own stored result, whose change
// time no longer equals the base's.
bool sameEntry(const Passwords &a, const Passwords &b)
{
    return a.provider == b.provider && a.username == b.username && a.password == b.password && a.notes == b.notes
        && a.category == b.category && a.extras == b.extras;
}

// One user's outbox on its way to the backend.
class Sending
{
public:
    Sending(BackendClient &client, QString uid, std::shared_ptr<LocalVaultCopy> copy, QString masterPassword,
        QByteArray salt)
        : m_client(client)
        , m_uid(std::move(uid))
        , m_copy(std::move(copy))
        , m_master(std::move(masterPassword))
        , m_salt(std::move(salt))
    { }

    Report report;

    QCoro::Task<> run()
    {
        while (!m_copy->outbox().isEmpty()) {
            // A copy, because settle() changes the outbox while this change is still in use. The
            // front is read anew each round, so later changes are seen as resolveEntry() left
            // them.
            const PendingChange change = m_copy->outbox().first();
            // A refused change skips the clearing at the end of the round; rows it had already
            // stored would otherwise be written along with the next change.
            m_stored.clear();
            std::optional<NetworkException> unreachable;
            bool kept = false;
            try {
                co_await sendOne(change);
            } catch (const NetworkException &failure) {
                unreachable = failure;
            } catch (const RestException &refused) {
                // Never accepted however often sent: told, and out of the way of the rest.
                qCWarning(lcBackend).noquote() << u"Modifica senza connessione rifiutata: "_s + refused.text();
                report.notices.append(u"Una modifica fatta senza connessione è stata rifiutata dal server."_s);
                m_copy->settle(change.seq);
                continue;
            } catch (const std::exception &failure) {
                // Its fields do not open with the keys held now (the master password changed
                // on another device meanwhile) or the session is gone: it stays on the device,
                // and so do those after it, in order.
                qCWarning(lcBackend).noquote()
                    << u"Modifica senza connessione non inviata: "_s + QString::fromUtf8(failure.what());
                kept = true;
            }
            if (unreachable) {
                report.finished = false;
                co_return;
            }
            if (kept) {
                report.blocked = true;
                report.notices.append(u"Alcune modifiche fatte senza connessione non si possono ancora inviare: "
                                      u"restano su questo dispositivo."_s);
                co_return;
            }
            // Stored rows enter the copy before the change leaves the outbox; the other way round,
            // a list drawn in between would show neither.
            for (const QJsonObject &row : std::as_const(m_stored)) {
                m_copy->putRow(row, QDateTime::currentDateTimeUtc());
                m_client.reachability().notifyStored(row);
            }
            m_stored.clear();
            m_copy->settle(change.seq);
            m_client.reachability().notifyOutboxChanged();
            ++report.sent;
        }
    }

private:
    QCoro::Task<> sendOne(PendingChange change)
    {
        switch (change.kind) {
        case PendingChange::Add:
            co_await add(change);
            break;
        case PendingChange::Edit:
            co_await edit(change);
            break;
        case PendingChange::Trash:
        case PendingChange::Restore:
            co_await setTrash(change);
            break;
        }
    }

    // The entry added with the client-made id `ref`, as the server holds the rows now. A
    // send that timed out may still be stored late (it was on the wire while the server
    // stalled) next to its re-send: the oldest row stays, the others of that id are deleted.
    QCoro::Task<std::optional<qint64>> storedByOrigin(QString ref)
    {
        // A local: GCC 12 cannot take a braced list inside co_await.
        const QList<EqFilter> mine {{u"uid"_s, m_uid}};
        const QJsonArray rows = co_await m_client.rest().select(kPasswords, u"*"_s, mine);
        // The origin is read from the decrypted entries. These must keep the order and number of
        // the rows, since the loop below pairs the two by index.
        const QList<Passwords> entries = decryptPasswords(Passwords::listFromJson(rows), m_master, m_salt);
        std::optional<qint64> oldest;
        for (const Passwords &entry : entries) {
            if (entry.extras.origin == ref && entry.id && (!oldest || *entry.id < *oldest))
                oldest = entry.id;
        }
        QJsonArray kept;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const Passwords &entry = entries.at(i);
            // With rows 11 and 12 both of this origin, oldest is 11: row 12 is deleted on the
            // server and left out of the list the copy receives.
            if (entry.extras.origin == ref && entry.id != oldest) {
                const QList<EqFilter> twin = byRow(*entry.id, m_uid);
                co_await m_client.rest().remove(kPasswords, twin, false);
                continue;
            }
            kept.append(rows.at(i));
            if (entry.id == oldest) {
                // Replaces what insert() noted: that may be the twin being deleted, and run()
                // would put it back into the copy.
                m_stored.clear();
                m_stored.append(rows.at(i).toObject());
            }
        }
        offline_reads::keepRows(m_client, m_uid, kept);
        co_return oldest;
    }

    QCoro::Task<qint64> insert(QJsonObject values)
    {
        values.insert(u"uid"_s, m_uid);
        const QJsonArray stored = co_await m_client.rest().insert(kPasswords, values, true);
        co_await writeLog(u"Inserimento nuova password"_s);
        keepStored(stored);
        co_return stored.first().toObject().value(u"id"_s).toInteger();
    }

    QCoro::Task<> add(PendingChange change)
    {
        std::optional<qint64> id;
        // Only a change already marked as sent can have a stored row to look for; a first send
        // goes straight to the insert.
        if (change.sent)
            id = co_await storedByOrigin(change.ref);
        if (!id) {
            // Marked before the request leaves: if the answer is lost, the next send() finds the
            // mark and searches first. The change held here is an earlier copy, so its own sent
            // flag stays as it was.
            m_copy->markSent(change.seq);
            id = co_await insert(change.values);
            // The first send's fate is still unknown: it may have been stored meanwhile.
            if (change.sent) {
                // If the insert made row 12 and the late first send has turned up as row 11, the
                // search deletes 12 and the id becomes 11.
                const std::optional<qint64> oldest = co_await storedByOrigin(change.ref);
                id = oldest.value_or(*id);
            }
        }
        // Until now the entry was known by its negated sequence number: for change 7 stored as row
        // 41, entry -7 becomes 41.
        m_copy->resolveEntry(-change.seq, *id);
    }

    // The update matches only while the server's modificato equals the base's. For example, an
    // edit made on T1 meets a row now at T2, so the update returns no rows; the row is fetched and
    // merged, and the next attempt filters on T2.
    QCoro::Task<> edit(PendingChange change)
    {
        const qint64 id = *change.entry;
        QJsonObject values = change.values;
        QString base = change.base.value(u"modificato"_s).toString();
        for (int attempt = 0; attempt < kMergeAttempts; ++attempt) {
            QList<EqFilter> filters = byRow(id, m_uid);
            filters.append({u"modificato"_s, base});
            const QJsonArray changed = co_await m_client.rest().update(kPasswords, values, filters, true);
            if (!changed.isEmpty()) {
                keepStored(changed);
                co_await writeLog(u"Aggiornamento password"_s);
                co_return;
            }
            // The row changed since the edit's base: someone else's change, or this one's
            // own send whose answer was lost.
            const QJsonArray rows = co_await m_client.rest().select(kPasswords, u"*"_s, byRow(id, m_uid), 1);
            // The edit's columns laid over its base give the whole row as the user left it.
            QJsonObject local = change.base;
            for (auto it = change.values.begin(); it != change.values.end(); ++it)
                local.insert(it.key(), it.value());
            if (rows.isEmpty()) {
                // Deleted for ever meanwhile: the edit is a wish to keep it, so it comes back.
                QJsonObject again = change.values;
                again.insert(u"eliminato"_s, QJsonValue::Null);
                co_await insert(again);
                co_return;
            }
            const QJsonObject serverRow = rows.first().toObject();
            const Passwords server = plainOf(serverRow, m_master, m_salt);
            const Passwords mine = plainOf(local, m_master, m_salt);
            // Equal content means nothing is left to write, as after an edit whose answer was
            // lost. A trashed row goes on to the merge even when equal, because the edit has to
            // bring it out of the trash.
            if (sameEntry(server, mine) && !server.inTrash()) {
                keepStored(rows);
                co_return;
            }
            const entry_merge::Merged merged = entry_merge::merge(
                plainOf(change.base, m_master, m_salt), mine, server, trash::stamp(QDateTime::currentDateTimeUtc()));
            values = encryptPassword(merged.entry, m_master, m_salt).toJsonWithExtra();
            // Clearing this column restores an entry that was moved to the trash on the server
            // meanwhile.
            values.insert(u"eliminato"_s, QJsonValue::Null);
            base = serverRow.value(u"modificato"_s).toString();
            if (merged.conflictCopy) {
                co_await insert(encryptPassword(*merged.conflictCopy, m_master, m_salt).toJsonWithExtra());
                report.notices.append(u"Conflitto su %1: la tua modifica è nella copia «%2»"_s.arg(
                    merged.entry.provider, merged.conflictCopy->provider));
            } else if (merged.passwordInHistory) {
                report.notices.append(
                    u"Conflitto su %1: la tua modifica è tra le versioni precedenti"_s.arg(merged.entry.provider));
            }
            // The next attempt starts from here: if the row moves on from T2 to T3, T2 is the base
            // and the merged result is the local side, so the first merge is carried along.
            change.base = serverRow;
            change.values = values;
        }
        qCWarning(lcBackend) << "Modifica senza connessione non unita: la voce cambia di continuo";
    }

    // Matched by id and user alone, without modificato, so the move applies whatever else changed
    // in the row. A row gone from the server matches nothing, and the change is then settled
    // without a log line.
    QCoro::Task<> setTrash(PendingChange change)
    {
        QJsonObject values;
        values.insert(u"eliminato"_s, change.kind == PendingChange::Trash ? QJsonValue(change.when) : QJsonValue());
        const QJsonArray changed
            = co_await m_client.rest().update(kPasswords, values, byRow(*change.entry, m_uid), true);
        if (!changed.isEmpty()) {
            co_await writeLog(change.kind == PendingChange::Trash ? u"Password spostata nel cestino"_s
                                                                  : u"Password ripristinata dal cestino"_s);
        }
    }

    void keepStored(const QJsonArray &rows)
    {
        for (const QJsonValue &row : rows)
            m_stored.append(row.toObject());
    }

    QCoro::Task<> writeLog(QString description)
    {
        // The change itself is already stored by now. A network failure passed on from here would
        // keep it in the outbox and have it sent again.
        try {
            const QJsonObject line {{u"descrizione"_s, description}, {u"uid"_s, m_uid}};
            co_await m_client.rest().insert(kLog, line);
        } catch (const std::exception &error) {
            qCWarning(lcBackend).noquote() << u"Log non registrato: "_s + QString::fromUtf8(error.what());
        }
    }

    BackendClient &m_client;
    QString m_uid;
    std::shared_ptr<LocalVaultCopy> m_copy;
    QString m_master;
    QByteArray m_salt;
    // The rows the backend answered with for the change being sent.
    QList<QJsonObject> m_stored;
};

} // namespace

QCoro::Task<Report> send(BackendClient &client, QString masterPassword, QByteArray salt)
{
    const std::optional<AuthUser> user = client.auth().currentUser();
    if (!user)
        co_return Report {};
    const std::shared_ptr<LocalVaultCopy> copy = client.localCopies().existing(user->id);
    if (!copy || copy->outbox().isEmpty())
        co_return Report {};
    Sending sending(client, user->id, copy, std::move(masterPassword), std::move(salt));
    co_await sending.run();
    // Only a lost connection marks the client offline; a blocked change leaves finished true.
    if (!sending.report.finished)
        client.reachability().markUnreachable(copy->lastSync());
    client.reachability().notifyOutboxChanged();
    co_return sending.report;
}

} // namespace outbox_sender
