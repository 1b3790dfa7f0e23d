/*
 * Keeps one-time codes in the one_time_codes table, where the key (user_id, purpose) lets a new
 * code overwrite the old one. save() stores a code, takeAttempt() spends one guess and hands back
 * the hash for the caller to compare, and removeAll() deletes the user's codes of both purposes.
 * Each method takes a connection for a single statement.
 */
#include "store/code_store.h"

namespace {
std::string purposeName(CodePurpose purpose)
{
    return purpose == CodePurpose::Signup ? "signup" : "recovery";
}
} // namespace

CodeStore::CodeStore(SqlDatabase &db)
    : m_db(db)
{ }

void CodeStore::save(const OneTimeCodeRecord &code)
{
    // The upsert also overwrites failed_attempts and expires_at, so the new code starts with its
    // own count and lifetime.
    m_db.connect()->run("INSERT INTO one_time_codes "
                        "(user_id, purpose, code_hash, expires_at, failed_attempts, password_hash, user_metadata) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (user_id, purpose) DO UPDATE SET "
                        "code_hash = excluded.code_hash, expires_at = excluded.expires_at, "
                        "failed_attempts = excluded.failed_attempts, "
                        "password_hash = coalesce(nullif(excluded.password_hash, ''), one_time_codes.password_hash), "
                        "user_metadata = coalesce(nullif(excluded.user_metadata, ''), one_time_codes.user_metadata)",
        {code.userId, purposeName(code.purpose), code.codeHash, code.expiresAt, std::int64_t {code.failedAttempts},
            code.passwordHash, code.userMetadata});
}

std::optional<OneTimeCodeRecord> CodeStore::takeAttempt(
    const std::string &userId, CodePurpose purpose, int maxAttempts, std::int64_t now)
{
    // The limit is tested before the increment, and the returned count includes this guess. With
    // maxAttempts 5, a stored 4 comes back as 5 and the next call finds no row. A code whose
    // expires_at equals now is already expired. Unknown, expired and used-up codes all give the
    // same empty result.
    const SqlResult result = m_db.connect()->run(
        "UPDATE one_time_codes SET failed_attempts = failed_attempts + 1 WHERE user_id = ? AND purpose = ? "
        "AND failed_attempts < ? AND expires_at > ? RETURNING code_hash, expires_at, failed_attempts, password_hash, "
        "user_metadata",
        {userId, purposeName(purpose), std::int64_t {maxAttempts}, now},
        {ColumnType::Text, ColumnType::Integer, ColumnType::Integer, ColumnType::Text, ColumnType::Text});
    if (result.rows.empty())
        return std::nullopt;
    const auto &row = result.rows.front();
    return OneTimeCodeRecord {userId, purpose, textOf(row[0]), integerOf(row[1]), static_cast<int>(integerOf(row[2])),
        textOf(row[3]), textOf(row[4])};
}

void CodeStore::removeAll(const std::string &userId)
{
    m_db.connect()->run("DELETE FROM one_time_codes WHERE user_id = ?", {userId});
}
