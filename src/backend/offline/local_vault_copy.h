#pragma once

#include "backend/offline/pending_change.h"
#include "core/vault/passwords.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

class SqliteFile;

// A file that is not a copy of this user's vault (another program's, another user's, a
// newer format, damaged): it is read as no copy at all and never trusted in part.
class LocalCopyError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One user's copy of the vault on this device, so that it opens without the backend: the
// `passwords` rows exactly as the backend stores them (their secret fields are already
// field texts), the user's preferences row (its salt and the master password's check
// value), when they were last received, and the outbox: the changes made while the
// backend did not answer, in order, waiting to be sent (pending_change.h). Nothing is decrypted here: no key, no plain
// text and no master password ever reach the file.
//
// One SQLite file, owner-only; every store is one transaction, so a crash leaves either
// the old content or the new. The whole content is read and checked when the file opens;
// then only a digest of each row stays in memory (the rows are read again from the file
// when the backend does not answer), and a store writes only what differs.
class LocalVaultCopy
{
public:
    // Opens `path` for `userId`, creating an empty copy when there is no file. Throws
    // LocalCopyError when the file is not a sound copy of this user's vault, and
    // SqliteFileError when it cannot be read or written at all.
    LocalVaultCopy(const QString &path, const QString &userId);
    ~LocalVaultCopy();
    LocalVaultCopy(const LocalVaultCopy &) = delete;
    LocalVaultCopy &operator=(const LocalVaultCopy &) = delete;

    // By row id, from the file.
    QList<QJsonObject> rows() const;
    const std::optional<QJsonObject> &preferences() const { return m_preferences; }
    // When rows or preferences last came from the backend; none in a copy never filled.
    const std::optional<QDateTime> &lastSync() const { return m_lastSync; }
    // Whether anything was ever received: a copy that can open the vault.
    bool hasPreferences() const { return m_preferences.has_value(); }

    // The whole current list of rows as the backend delivered it at `at`.
    void storeRows(const QList<QJsonObject> &rows, const QDateTime &at);
    // One row the backend added or changed, and one it deleted, at `at`.
    void putRow(const QJsonObject &row, const QDateTime &at);
    void removeRow(qint64 id, const QDateTime &at);
    // The preferences row as the backend delivered it at `at`.
    void storePreferences(const QJsonObject &row, const QDateTime &at);

    // The changes waiting to be sent, oldest first.
    const QList<PendingChange> &outbox() const { return m_outbox; }
    // Appends `change` (its seq assigned) and gives it back as queued.
    PendingChange queue(PendingChange change);
    // A send of the change is about to leave: from now on it may have reached the backend.
    void markSent(qint64 seq);
    // The change reached the backend (or never will): it leaves the outbox.
    void settle(qint64 seq);
    // The pending addition shown under `pendingId` is stored as `id`: the changes queued
    // after it name that row from now on.
    void resolveEntry(qint64 pendingId, qint64 id);
    // `rows` as they will be once the outbox is sent: each pending addition under the id
    // -seq, each edit and trash change applied, and every row touched marked pending.
    QList<Passwords> withOutbox(const QList<Passwords> &rows) const;
    // The id a pending addition is shown under.
    static qint64 pendingId(qint64 seq) { return -seq; }

    // Lets go of the file (it is about to be deleted): later stores change nothing.
    void close();

    // The format this build writes; a file of another is refused.
    static constexpr int kFormat = 1;

private:
    void create(const QString &userId);
    void load(const QString &userId);
    void writeSyncTime(const QDateTime &at);
    bool syncTimeDue(const QDateTime &at) const;

    std::unique_ptr<SqliteFile> m_file;
    QHash<qint64, QByteArray> m_digests; // of each row's text as stored, by id
    std::optional<QJsonObject> m_preferences;
    std::optional<QDateTime> m_lastSync;
    QList<PendingChange> m_outbox;
};
