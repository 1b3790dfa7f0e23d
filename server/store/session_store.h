#pragma once

#include "store/records.h"
#include "store/sql_database.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The sessions a DELETE ... RETURNING id, user_id removed.
std::vector<EndedSession> endedSessionsOf(const SqlResult &deleted);

// Sessions and refresh-token rotation.
class SessionStore
{
public:
    explicit SessionStore(SqlDatabase &db);

    void create(const SessionRecord &session, std::int64_t now);
    std::optional<SessionRecord> find(const std::string &id);
    // Which of these sessions still exist, in a few statements however many are asked.
    std::set<std::string> stillOpen(const std::vector<std::string> &ids);
    // Moves the session from `fromCounter` to fromCounter + 1 if no one else did first.
    bool advanceRefreshCounter(const std::string &sessionId, std::int64_t fromCounter, std::int64_t now);
    // When the token with this counter was issued, if still remembered.
    std::optional<std::int64_t> refreshIssuedAt(const std::string &sessionId, std::int64_t counter);
    // Ending sessions tells the storage's session-end listener before returning, so the
    // realtime channels they stand for stop at once.
    void remove(const std::string &id);
    // Deletes every session of the user except `keep` (empty: all, as when an account is
    // disabled or deleted).
    void removeAllOf(const std::string &userId, const std::string &keep);

private:
    void endAndAnnounce(const std::string &deleteSql, const std::vector<CellValue> &params);

    SqlDatabase &m_db;
};
