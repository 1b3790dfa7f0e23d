#pragma once

#include "store/postgres/pg_connection.h"
#include "store/sql_builder.h"
#include "store/storage.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

// The engine for deployments that outgrow one machine: several server processes share
// one PostgreSQL database. Requests draw connections from a small pool; one more
// connection LISTENs for committed row changes, whichever process made them, and hands
// them to the change listener in commit order.
class PostgresStorage final : public Storage
{
public:
    PostgresStorage(std::string url, unsigned poolSize);
    ~PostgresStorage() override;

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
    class Lease;
    Lease lease();
    void giveBack(std::unique_ptr<PgConnection> connection);
    std::optional<UserRecord> userWhere(const char *column, const std::string &value);
    void followChanges(std::stop_token stop, std::int64_t lastSeen);

    const std::string m_url;
    SqlBuilder m_sql {PlaceholderStyle::Dollar};
    std::mutex m_poolMutex;
    std::condition_variable m_poolChanged;
    std::vector<std::unique_ptr<PgConnection>> m_idle;
    unsigned m_available; // connections that may still be opened or taken
    RowChangeListener m_listener;
    std::jthread m_follower;
};
