/*
 * Keeps accounts in the users table and turns UserRecord into bound parameters and back. Creating,
 * reading and saving each run one statement on a connection taken just for it, and both lookups go
 * through where(). Removal is the exception: it holds one connection across a transaction and the
 * announcements of the deleted rows, then tells of ended sessions once that connection is
 * released.
 */
#include "store/user_store.h"

#include "store/session_store.h"

#include <algorithm>

namespace {
// The INSERT and the SELECT share this list, so its order must match kUserTypes, userParams() and
// the indexes in readUser(). A new column also needs another placeholder in create() and an
// assignment in save().
constexpr const char *kUserColumns = "id, email, password_hash, user_metadata, created_at, updated_at, "
                                     "email_confirmed_at, confirmation_sent_at, recovery_sent_at, last_sign_in_at, "
                                     "disabled_at";
const std::vector<ColumnType> kUserTypes {ColumnType::Text, ColumnType::Text, ColumnType::Text, ColumnType::Text,
    ColumnType::Integer, ColumnType::Integer, ColumnType::Integer, ColumnType::Integer, ColumnType::Integer,
    ColumnType::Integer, ColumnType::Integer};

// Keeps an absent time distinct from 0, which would be a real timestamp.
CellValue optionalCell(const std::optional<std::int64_t> &value)
{
    return value ? CellValue {*value} : CellValue {};
}

// In the order of kUserColumns.
std::vector<CellValue> userParams(const UserRecord &user)
{
    return {user.id, user.email, user.passwordHash, user.userMetadata.dump(), user.createdAt, user.updatedAt,
        optionalCell(user.emailConfirmedAt), optionalCell(user.confirmationSentAt), optionalCell(user.recoverySentAt),
        optionalCell(user.lastSignInAt), optionalCell(user.disabledAt)};
}

UserRecord readUser(const std::vector<CellValue> &row)
{
    UserRecord user;
    user.id = textOf(row[0]);
    user.email = textOf(row[1]);
    user.passwordHash = textOf(row[2]);
    // With exceptions off, malformed text yields a discarded value instead of throwing. That is
    // not an object, so it becomes {} below, as a stored array or number does, and the account
    // stays readable.
    user.userMetadata = nlohmann::json::parse(textOf(row[3]), nullptr, false);
    if (!user.userMetadata.is_object())
        user.userMetadata = nlohmann::json::object();
    user.createdAt = integerOf(row[4]);
    user.updatedAt = integerOf(row[5]);
    user.emailConfirmedAt = optionalIntegerOf(row[6]);
    user.confirmationSentAt = optionalIntegerOf(row[7]);
    user.recoverySentAt = optionalIntegerOf(row[8]);
    user.lastSignInAt = optionalIntegerOf(row[9]);
    user.disabledAt = optionalIntegerOf(row[10]);
    return user;
}
} // namespace

UserStore::UserStore(SqlDatabase &db, RowStore &rows)
    : m_db(db)
    , m_rows(rows)
{ }

bool UserStore::create(const UserRecord &user)
{
    try {
        m_db.connect()->run(
            std::string("INSERT INTO users (") + kUserColumns + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            userParams(user));
    } catch (const StorageConstraintError &e) {
        // Only a uniqueness violation is an expected outcome; other constraint failures go on to
        // the caller.
        if (e.kind() == StorageConstraintError::Kind::Unique)
            return false;
        throw;
    }
    return true;
}

// The column name is pasted into the SQL text, so it must be a literal from this class; only the
// value is bound.
std::optional<UserRecord> UserStore::where(const char *column, const std::string &value)
{
    const SqlResult result = m_db.connect()->run(
        std::string("SELECT ") + kUserColumns + " FROM users WHERE " + column + " = ?", {value}, kUserTypes);
    if (result.rows.empty())
        return std::nullopt;
    return readUser(result.rows.front());
}

std::optional<UserRecord> UserStore::byId(const std::string &id)
{
    return where("id", id);
}

std::optional<UserRecord> UserStore::byEmail(const std::string &email)
{
    return where("email", email);
}

// Writes every column but the id, so the record must be complete: a field left empty replaces what
// was stored.
void UserStore::save(const UserRecord &user)
{
    std::vector<CellValue> params = userParams(user);
    // For example, [id, email, ..., disabled_at] becomes [email, ..., disabled_at, id], matching
    // ten SET placeholders and then the WHERE.
    std::rotate(params.begin(), params.begin() + 1, params.end()); // the id goes last, to the WHERE
    m_db.connect()->run("UPDATE users SET email = ?, password_hash = ?, user_metadata = ?, created_at = ?, "
                        "updated_at = ?, email_confirmed_at = ?, confirmation_sent_at = ?, "
                        "recovery_sent_at = ?, last_sign_in_at = ?, disabled_at = ? WHERE id = ?",
        params);
}

bool UserStore::remove(const std::string &id)
{
    // Sessions, codes and rows go by cascade. Their owner's open streams are told of each
    // deleted row: by the engine's own change record, or here from the rows read first.
    std::vector<EndedSession> endedSessions;
    bool deleted = false;
    {
        // Held until the block ends, so rows are announced in commit order. With SQLite this lease
        // locks a non-recursive mutex: calling another method here that connects for itself would
        // deadlock, which is why allOwnedBy() is given the connection.
        const auto connection = m_db.connect();
        std::vector<std::pair<const TableSchema *, std::vector<RowValues>>> owned;
        // If anything throws, the exception skips both announcements, so listeners never hear of a
        // deletion that was rolled back.
        deleted = connection->transaction([&] {
            if (m_db.announcesWrites())
                owned = m_rows.allOwnedBy(*connection, id);
            // Deleted here rather than by the cascade, to know which realtime channels to end.
            endedSessions
                = endedSessionsOf(connection->run("DELETE FROM sessions WHERE user_id = ? RETURNING id, user_id", {id},
                    {ColumnType::Text, ColumnType::Text}));
            // False when no user has this id.
            return connection->run("DELETE FROM users WHERE id = ?", {id}).affected > 0;
        });
        for (const auto &[table, rows] : owned)
            m_db.announce(ChangeType::Delete, *table, rows);
    }
    m_db.announceSessionEnds(endedSessions);
    return deleted;
}

// The subquery gives 0 for an account without entries and has no condition on eliminato, so
// entries in the trash are counted too.
std::vector<AccountSummary> UserStore::summaries(const std::string &hiddenId)
{
    const SqlResult result = m_db.connect()->run(
        "SELECT u.email, u.email_confirmed_at, u.created_at, u.last_sign_in_at, "
        "(SELECT count(*) FROM passwords p WHERE p.uid = u.id) FROM users u WHERE u.id <> ? ORDER BY u.created_at",
        {hiddenId},
        {ColumnType::Text, ColumnType::Integer, ColumnType::Integer, ColumnType::Integer, ColumnType::Integer});
    std::vector<AccountSummary> accounts;
    for (const auto &row : result.rows)
        accounts.push_back({textOf(row[0]), optionalIntegerOf(row[1]), integerOf(row[2]), optionalIntegerOf(row[3]),
            integerOf(row[4])});
    return accounts;
}
