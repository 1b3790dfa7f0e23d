/*
 * Keeps sign-in sessions and the times their refresh tokens were issued, in two tables that change
 * together inside transactions. A session starts with its first issue row; each rotation moves its
 * counter on by one and adds a row, so a token can later be dated by its counter. Deletions share
 * one path that reads back the removed rows and, once the connection is returned, announces them
 * to the listener on the SqlDatabase.
 */
#include "store/session_store.h"

#include <algorithm>

namespace {
// Kept long enough for the largest refresh reuse interval a server may be configured with.
constexpr std::int64_t kRefreshHistoryMicros = std::int64_t {3600} * 1000000;
// Parameters per statement, well under SQLite's limit of 999.
constexpr std::size_t kIdsPerStatement = 500;
constexpr const char *kRecordIssue = "INSERT INTO refresh_issues (session_id, counter, issued_at) VALUES (?, ?, ?)";
} // namespace

SessionStore::SessionStore(SqlDatabase &db)
    : m_db(db)
{ }

void SessionStore::create(const SessionRecord &session, std::int64_t now)
{
    const auto connection = m_db.connect();
    // Both rows commit or neither does: a session without its issue row would have no issue time
    // for its first token.
    connection->transaction([&] {
        connection->run(
            "INSERT INTO sessions (id, user_id, created_at, refresh_counter, amr_method) VALUES (?, ?, ?, ?, ?)",
            {session.id, session.userId, session.createdAt, session.refreshCounter, session.amrMethod});
        connection->run(kRecordIssue, {session.id, session.refreshCounter, now});
    });
}

std::optional<SessionRecord> SessionStore::find(const std::string &id)
{
    const SqlResult result
        = m_db.connect()->run("SELECT user_id, created_at, refresh_counter, amr_method FROM sessions WHERE id = ?",
            {id}, {ColumnType::Text, ColumnType::Integer, ColumnType::Integer, ColumnType::Text});
    if (result.rows.empty())
        return std::nullopt;
    const auto &row = result.rows.front();
    return SessionRecord {id, textOf(row[0]), integerOf(row[1]), integerOf(row[2]), textOf(row[3])};
}

std::set<std::string> SessionStore::stillOpen(const std::vector<std::string> &ids)
{
    std::set<std::string> open;
    for (std::size_t first = 0; first < ids.size(); first += kIdsPerStatement) {
        // With 1200 ids the rounds take 500, 500 and 200; no ids means no round and an empty set.
        const std::size_t count = std::min(kIdsPerStatement, ids.size() - first);
        std::string sql = "SELECT id FROM sessions WHERE id IN (?";
        for (std::size_t i = 1; i < count; ++i)
            sql += ", ?";
        sql += ")";
        const auto begin = ids.begin() + static_cast<std::ptrdiff_t>(first);
        const std::vector<CellValue> params(begin, begin + static_cast<std::ptrdiff_t>(count));
        // A connection per statement: a SQLite writer waits for one statement, not for all.
        for (const auto &row : m_db.connect()->run(sql, params, {ColumnType::Text}).rows)
            open.insert(textOf(row[0]));
    }
    return open;
}

bool SessionStore::advanceRefreshCounter(const std::string &sessionId, std::int64_t fromCounter, std::int64_t now)
{
    const auto connection = m_db.connect();
    return connection->transaction([&] {
        // This UPDATE decides between racing refreshes, whichever server process runs them.
        if (connection
                ->run("UPDATE sessions SET refresh_counter = refresh_counter + 1 WHERE id = ? AND refresh_counter = ?",
                    {sessionId, fromCounter})
                .affected
            == 0)
            return false;
        // Only the winner gets here, and the UPDATE has just made the counter fromCounter + 1, so
        // no other refresh inserts the same (session_id, counter) key.
        connection->run(kRecordIssue, {sessionId, fromCounter + 1, now});
        // Moving from 7 to 8 leaves rows 7 and 8 whatever their age, and drops rows below 7 once
        // they are over an hour old. The token just replaced can thus still be dated when it is
        // presented again.
        connection->run("DELETE FROM refresh_issues WHERE session_id = ? AND counter < ? AND issued_at < ?",
            {sessionId, fromCounter, now - kRefreshHistoryMicros});
        return true;
    });
}

std::optional<std::int64_t> SessionStore::refreshIssuedAt(const std::string &sessionId, std::int64_t counter)
{
    const SqlResult result
        = m_db.connect()->run("SELECT issued_at FROM refresh_issues WHERE session_id = ? AND counter = ?",
            {sessionId, counter}, {ColumnType::Integer});
    // A counter never issued and one already forgotten look the same to the caller.
    if (result.rows.empty())
        return std::nullopt;
    return integerOf(result.rows.front()[0]);
}

// Reads cells by position, so the DELETE has to return id first and user_id second.
std::vector<EndedSession> endedSessionsOf(const SqlResult &deleted)
{
    std::vector<EndedSession> ended;
    ended.reserve(deleted.rows.size());
    for (const auto &row : deleted.rows)
        ended.push_back({textOf(row[0]), textOf(row[1])});
    return ended;
}

void SessionStore::remove(const std::string &id)
{
    endAndAnnounce("DELETE FROM sessions WHERE id = ? RETURNING id, user_id", {id});
}

void SessionStore::removeAllOf(const std::string &userId, const std::string &keep)
{
    endAndAnnounce("DELETE FROM sessions WHERE user_id = ? AND id <> ? RETURNING id, user_id", {userId, keep});
}

void SessionStore::endAndAnnounce(const std::string &deleteSql, const std::vector<CellValue> &params)
{
    // Declared outside the block so the rows outlive the connection.
    SqlResult deleted;
    {
        const auto connection = m_db.connect();
        deleted = connection->run(deleteSql, params, {ColumnType::Text, ColumnType::Text});
    } // given back first: the listener's work needs no storage and must not hold up others
    m_db.announceSessionEnds(endedSessionsOf(deleted));
}
