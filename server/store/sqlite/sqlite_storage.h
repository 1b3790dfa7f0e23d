#pragma once

#include "store/sql_builder.h"
#include "store/sqlite/sqlite_connection.h"
#include "store/storage.h"

#include <filesystem>
#include <mutex>

// The embedded engine: one SQLite file in WAL mode with foreign keys on and full sync, so
// a write the client saw acknowledged survives a crash or power loss. One connection,
// used by one thread at a time; SQLite serialises writers anyway.
class SqliteStorage final : public Storage
{
public:
    explicit SqliteStorage(const std::filesystem::path &file);

    bool createUser(const UserRecord &user) override;
    std::optional<UserRecord> userById(const std::string &id) override;
    std::optional<UserRecord> userByEmail(const std::string &email) override;
    void saveUser(const UserRecord &user) override;
    bool deleteUser(const std::string &id) override;

    void saveCode(const OneTimeCodeRecord &code) override;
    std::optional<OneTimeCodeRecord> takeCodeAttempt(
        const std::string &userId, CodePurpose purpose, int maxAttempts, std::int64_t now) override;
    void deleteCodes(const std::string &userId) override;

    void createSession(const SessionRecord &session, std::int64_t now) override;
    std::optional<SessionRecord> findSession(const std::string &id) override;
    bool advanceRefreshCounter(const std::string &sessionId, std::int64_t fromCounter, std::int64_t now) override;
    std::optional<std::int64_t> refreshIssuedAt(const std::string &sessionId, std::int64_t counter) override;
    void deleteSession(const std::string &id) override;
    void deleteUserSessions(const std::string &userId, const std::string &keep) override;

    std::vector<RowValues> selectRows(const RowSelect &select, const std::string &ownerUid) override;
    std::vector<RowValues> insertRows(
        const TableSchema &table, const std::vector<RowValues> &rows, std::int64_t now) override;
    std::vector<RowValues> updateRows(const TableSchema &table, const std::vector<RowFilter> &filters,
        const std::string &ownerUid, const RowValues &changes) override;
    std::vector<RowValues> deleteRows(
        const TableSchema &table, const std::vector<RowFilter> &filters, const std::string &ownerUid) override;

    void setChangeListener(RowChangeListener listener) override;

private:
    // Called with m_mutex held, so listeners see changes in commit order.
    void announce(ChangeType type, const TableSchema &table, const std::vector<RowValues> &rows);

    std::optional<UserRecord> userWhere(const char *column, const std::string &value);
    std::vector<RowValues> runForRows(const SqlStatement &statement, const std::vector<const ColumnSchema *> &columns);

    std::mutex m_mutex;
    SqliteConnection m_db;
    SqlBuilder m_sql {PlaceholderStyle::Question};
    RowChangeListener m_listener;
};
