/*
 * Keeps one user's rows, preferences and unsent changes in an SQLite file, with enough in memory
 * to write only differences. The constructor creates or fully loads the file; a store then
 * compares what arrived with m_digests or m_preferences, writes in one transaction, and updates
 * memory once that has succeeded. Changes made offline enter through queue, are flagged by
 * markSent, are pointed at the real id by resolveEntry when the addition they refer to is stored,
 * and leave through settle; withOutbox lays them over a list of rows for display.
 */
#include "backend/offline/local_vault_copy.h"

#include "backend/offline/sqlite_file.h"
#include "core/vault/passwords.h"
#include "core/vault/record_type_error.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A sync time is written with every change; with none, at most this often.
constexpr qint64 kSyncTimeRefreshSeconds = 60;

// The sealed keys of the previous master password are of no use without the backend.
const QString kPreviousKeys = u"previous"_s;

// QJsonObject keeps its keys sorted, so equal rows give equal text and their digests can be
// compared in place of the rows.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QByteArray digestOf(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

std::optional<qint64> idOf(const QJsonObject &row)
{
    const QJsonValue id = row.value(u"id"_s);
    // A fractional id has no integer form: for 12.5 toInteger gives 0, the two differ and the row
    // counts as having no id.
    if (!id.isDouble() || id.toDouble() != double(id.toInteger()))
        return std::nullopt;
    return id.toInteger();
}

QJsonObject objectFrom(const std::optional<QString> &text, const char *what)
{
    if (!text)
        throw LocalCopyError(std::string(what) + " is not a text");
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw LocalCopyError(std::string(what) + " is not a JSON object");
    return document.object();
}

} // namespace

LocalVaultCopy::LocalVaultCopy(const QString &path, const QString &userId)
{
    const bool existed = QFileInfo::exists(path);
    if (!existed) {
        // Created owner-only before anything is in it; SQLite gives its journal the same.
        QFile file(path);
        if (!file.open(QIODevice::NewOnly | QIODevice::WriteOnly, kOwnerOnly))
            throw SqliteFileError("create: " + file.errorString().toStdString(), SQLITE_CANTOPEN);
    } else {
        QFile::setPermissions(path, kOwnerOnly);
    }
    m_file = std::make_unique<SqliteFile>(path);
    // An empty file is what remains if an earlier run stopped after making it and before the
    // tables were committed; it is filled, not refused.
    if (!existed || QFileInfo(path).size() == 0) {
        create(userId);
        return;
    }
    try {
        load(userId);
    } catch (const SqliteFileError &error) {
        // A locked file or a full disk says nothing about the content, so it passes unchanged;
        // other SQLite errors, such as a file that is no database, mean an unsound copy, which
        // LocalCopies sets aside.
        if (error.aboutTheDevice())
            throw;
        throw LocalCopyError(error.what());
    }
}

LocalVaultCopy::~LocalVaultCopy() = default;

void LocalVaultCopy::close()
{
    m_file.reset();
}

void LocalVaultCopy::create(const QString &userId)
{
    // Tables, format number and owner are committed together, so load never meets a file with only
    // some of them. AUTOINCREMENT keeps a seq from being used again: once 3 is settled the next is
    // 4, and the shown id -3 cannot come to mean another addition.
    m_file->transaction([&] {
        m_file->execute("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                        "CREATE TABLE rows (id INTEGER PRIMARY KEY, row TEXT NOT NULL);"
                        "CREATE TABLE preferences (only INTEGER PRIMARY KEY CHECK (only = 1), row TEXT NOT NULL);"
                        "CREATE TABLE outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, change TEXT NOT NULL);"
                        "PRAGMA user_version = 1;");
        m_file->prepare("INSERT INTO meta (key, value) VALUES ('user', ?1)").bind(1, userId).run();
    });
}

void LocalVaultCopy::load(const QString &userId)
{
    {
        SqliteStatement version = m_file->prepare("PRAGMA user_version");
        if (!version.step() || version.integer(0) != kFormat)
            throw LocalCopyError("not a vault copy of this format");
    }
    {
        SqliteStatement check = m_file->prepare("PRAGMA quick_check");
        if (!check.step() || check.text(0) != u"ok"_s)
            throw LocalCopyError("damaged file");
    }
    std::optional<QString> owner;
    {
        SqliteStatement meta = m_file->prepare("SELECT key, value FROM meta");
        while (meta.step()) {
            const std::optional<QString> key = meta.text(0);
            if (key == u"user"_s) {
                owner = meta.text(1);
            } else if (key == u"synced"_s) {
                const std::optional<QString> value = meta.text(1);
                const QDateTime at = value ? QDateTime::fromString(*value, Qt::ISODateWithMs) : QDateTime();
                if (!at.isValid())
                    throw LocalCopyError("sync time is not a time");
                m_lastSync = at;
            }
        }
    }
    // A file with no owner recorded fails here too, since an empty optional differs from any id.
    if (owner != userId)
        throw LocalCopyError("the copy of another user");

    SqliteStatement rows = m_file->prepare("SELECT id, row FROM rows");
    while (rows.step()) {
        const qint64 id = rows.integer(0);
        const std::optional<QString> text = rows.text(1);
        const QJsonObject row = objectFrom(text, "row");
        try {
            const Passwords entry = Passwords::fromJson(row);
            if (entry.id != id)
                throw LocalCopyError("row under another id");
        } catch (const RecordTypeError &error) {
            throw LocalCopyError(std::string("row: ") + error.what());
        }
        m_digests.insert(id, digestOf(*text));
    }
    SqliteStatement preferences = m_file->prepare("SELECT row FROM preferences");
    if (preferences.step()) {
        // Its columns are checked where they are read, as the backend's answers are.
        m_preferences = objectFrom(preferences.text(0), "preferences");
    }
    // Copies written before the outbox existed get it now.
    m_file->execute("CREATE TABLE IF NOT EXISTS outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, change TEXT NOT NULL)");
    SqliteStatement outbox = m_file->prepare("SELECT seq, change FROM outbox ORDER BY seq");
    while (outbox.step()) {
        std::optional<PendingChange> change
            = PendingChange::fromJson(outbox.integer(0), objectFrom(outbox.text(1), "pending change"));
        // pendingId negates seq, so only a positive one gives the below-zero id that marks a
        // pending addition.
        if (!change || change->seq <= 0)
            throw LocalCopyError("pending change of the wrong shape");
        m_outbox.append(*change);
    }
}

bool LocalVaultCopy::syncTimeDue(const QDateTime &at) const
{
    // Due when no time is known, after 60 seconds, or when the clock went back. With 12:00:00
    // stored, 12:00:59 is not due, 12:01:00 is, and 11:59:00 is at once; without the last case a
    // clock set back would hold up the refresh until it caught up.
    return !m_lastSync || m_lastSync->secsTo(at) >= kSyncTimeRefreshSeconds || at < *m_lastSync;
}

void LocalVaultCopy::writeSyncTime(const QDateTime &at)
{
    m_file->prepare("INSERT OR REPLACE INTO meta (key, value) VALUES ('synced', ?1)")
        .bind(1, at.toUTC().toString(Qt::ISODateWithMs))
        .run();
}

QList<QJsonObject> LocalVaultCopy::rows() const
{
    QList<QJsonObject> rows;
    if (!m_file)
        return rows;
    SqliteStatement select = m_file->prepare("SELECT row FROM rows ORDER BY id");
    while (select.step())
        rows.append(objectFrom(select.text(0), "row"));
    return rows;
}

// Sorts the delivery into changed and gone by comparing digests. With rows 1, 2 and 3 in the file
// and 1 (same), 2 (edited) and 4 delivered, 2 and 4 are written, 3 is deleted and 1 is left alone.
// An empty list deletes every row.
void LocalVaultCopy::storeRows(const QList<QJsonObject> &rows, const QDateTime &at)
{
    QHash<qint64, QByteArray> next;
    QHash<qint64, QString> changed;
    for (const QJsonObject &row : rows) {
        const std::optional<qint64> id = idOf(row);
        if (!id)
            continue;
        const QString text = compact(row);
        const QByteArray digest = digestOf(text);
        // An unknown id yields an empty digest, which never equals a SHA-256 one, so new rows
        // count as changed.
        if (m_digests.value(*id) != digest)
            changed.insert(*id, text);
        next.insert(*id, digest);
    }
    QList<qint64> gone;
    for (auto it = m_digests.cbegin(); it != m_digests.cend(); ++it) {
        if (!next.contains(it.key()))
            gone.append(it.key());
    }
    if (!m_file || (gone.isEmpty() && changed.isEmpty() && !syncTimeDue(at)))
        return;
    m_file->transaction([&] {
        for (const qint64 id : std::as_const(gone))
            m_file->prepare("DELETE FROM rows WHERE id = ?1").bind(1, id).run();
        for (auto it = changed.cbegin(); it != changed.cend(); ++it)
            m_file->prepare("INSERT OR REPLACE INTO rows (id, row) VALUES (?1, ?2)")
                .bind(1, it.key())
                .bind(2, it.value())
                .run();
        writeSyncTime(at);
    });
    // Reached only if the transaction did not throw; after a failure the old digests still
    // describe the file, and the next delivery finds the same differences again.
    m_digests = std::move(next);
    m_lastSync = at;
}

void LocalVaultCopy::putRow(const QJsonObject &row, const QDateTime &at)
{
    const std::optional<qint64> id = idOf(row);
    if (!m_file || !id)
        return;
    const QString text = compact(row);
    const QByteArray digest = digestOf(text);
    if (m_digests.value(*id) == digest && !syncTimeDue(at))
        return;
    m_file->transaction([&] {
        m_file->prepare("INSERT OR REPLACE INTO rows (id, row) VALUES (?1, ?2)").bind(1, *id).bind(2, text).run();
        writeSyncTime(at);
    });
    m_digests.insert(*id, digest);
    m_lastSync = at;
}

void LocalVaultCopy::removeRow(qint64 id, const QDateTime &at)
{
    if (!m_file || !m_digests.contains(id))
        return;
    m_file->transaction([&] {
        m_file->prepare("DELETE FROM rows WHERE id = ?1").bind(1, id).run();
        writeSyncTime(at);
    });
    m_digests.remove(id);
    m_lastSync = at;
}

void LocalVaultCopy::storePreferences(const QJsonObject &received, const QDateTime &at)
{
    QJsonObject row = received;
    // Removed before the comparison, or a delivery carrying that key would differ from the stored
    // row each time.
    row.remove(kPreviousKeys);
    const bool same = m_preferences == row;
    if (!m_file || (same && !syncTimeDue(at)))
        return;
    m_file->transaction([&] {
        if (!same)
            m_file->prepare("INSERT OR REPLACE INTO preferences (only, row) VALUES (1, ?1)")
                .bind(1, compact(row))
                .run();
        writeSyncTime(at);
    });
    m_preferences = row;
    m_lastSync = at;
}

PendingChange LocalVaultCopy::queue(PendingChange change)
{
    // Unlike the stores, which return quietly without a file, this throws: the caller must not
    // take the change as queued.
    if (!m_file)
        throw SqliteFileError("the copy was removed", SQLITE_MISUSE);
    m_file->transaction([&] {
        m_file->prepare("INSERT INTO outbox (change) VALUES (?1)").bind(1, compact(change.toJson())).run();
        // This rowid belongs to this connection, so an insert by another process cannot change it.
        SqliteStatement last = m_file->prepare("SELECT last_insert_rowid()");
        last.step();
        change.seq = last.integer(0);
    });
    m_outbox.append(change);
    return change;
}

namespace {
void rewrite(SqliteFile &file, const PendingChange &change)
{
    file.prepare("UPDATE outbox SET change = ?2 WHERE seq = ?1")
        .bind(1, change.seq)
        .bind(2, compact(change.toJson()))
        .run();
}
} // namespace

void LocalVaultCopy::markSent(qint64 seq)
{
    for (PendingChange &change : m_outbox) {
        if (change.seq != seq || change.sent)
            continue;
        change.sent = true;
        if (m_file)
            rewrite(*m_file, change);
    }
}

void LocalVaultCopy::settle(qint64 seq)
{
    m_outbox.removeIf([seq](const PendingChange &change) { return change.seq == seq; });
    if (m_file)
        m_file->prepare("DELETE FROM outbox WHERE seq = ?1").bind(1, seq).run();
}

// An addition with seq 5 is shown as -5, and a later edit of it carries entry -5. Once the
// addition is stored as 812, that edit is rewritten to entry 812. The addition itself has no entry
// and does not match.
void LocalVaultCopy::resolveEntry(qint64 pendingId, qint64 id)
{
    const auto later = [pendingId](const PendingChange &change) { return change.entry == pendingId; };
    if (std::none_of(m_outbox.cbegin(), m_outbox.cend(), later))
        return;
    const auto apply = [&] {
        for (PendingChange &change : m_outbox) {
            if (!later(change))
                continue;
            change.entry = id;
            if (m_file)
                rewrite(*m_file, change);
        }
    };
    // One transaction, so the file cannot keep some changes on the old id and others on the new.
    if (m_file)
        m_file->transaction(apply);
    else
        apply();
}

// Replays the changes in queue order on a copy of the list, so a later change sees the effect of
// earlier ones: an edit with entry -5 finds the row that the addition with seq 5 appended.
QList<Passwords> LocalVaultCopy::withOutbox(const QList<Passwords> &rows) const
{
    if (m_outbox.isEmpty())
        return rows;
    QList<Passwords> shown = rows;
    // Looked up again for each change, because an append may move the rows and leave older
    // pointers dangling.
    const auto find = [&shown](qint64 id) -> Passwords * {
        for (Passwords &row : shown) {
            if (row.id == id)
                return &row;
        }
        return nullptr;
    };
    for (const PendingChange &change : m_outbox) {
        Passwords *row = nullptr;
        if (change.kind == PendingChange::Add) {
            QJsonObject added = change.values;
            added.insert(u"id"_s, pendingId(change.seq));
            try {
                shown.append(Passwords::fromJson(added));
            } catch (const RecordTypeError &) {
                continue; // checked when queued; a file changed by hand shows without it
            }
            row = &shown.last();
        } else if ((row = find(*change.entry))) {
            if (change.kind == PendingChange::Edit) {
                const auto text = [&](const char *column, QString &field) {
                    const QJsonValue value = change.values.value(QLatin1StringView(column));
                    if (value.isString())
                        field = value.toString();
                };
                text("provider", row->provider);
                text("username", row->username);
                text("password", row->password);
                text("notes", row->notes);
                text("category", row->category);
                // Three cases: a text replaces it, null clears it, and a missing key matches
                // neither test and leaves it as it is.
                const QJsonValue extra = change.values.value(u"extra"_s);
                if (extra.isString())
                    row->extra = extra.toString();
                else if (extra.isNull())
                    row->extra.reset();
            } else if (change.kind == PendingChange::Trash) {
                row->eliminato = change.when;
            } else {
                row->eliminato.reset();
            }
        }
        // Still null when the entry is not in the list; such a change shows nothing.
        if (row)
            row->pending = true;
    }
    return shown;
}
