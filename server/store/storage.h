#pragma once

#include "store/row_change.h"
#include "store/row_values.h"
#include "store/table_schema.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

// Everything the server keeps, behind one interface so the SQLite engine and a
// PostgreSQL engine are interchangeable. Times are microseconds since the Unix epoch.
// Expected outcomes (not found, a lost race) are return values; a constraint violation is
// a StorageConstraintError; anything else (disk, corruption) is another exception.

struct UserRecord
{
    std::string id;
    std::string email;
    std::string passwordHash;
    nlohmann::json userMetadata = nlohmann::json::object();
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
    std::optional<std::int64_t> emailConfirmedAt;
    std::optional<std::int64_t> confirmationSentAt;
    std::optional<std::int64_t> recoverySentAt;
    std::optional<std::int64_t> lastSignInAt;
};

enum class CodePurpose { Signup, Recovery };

struct OneTimeCodeRecord
{
    std::string userId;
    CodePurpose purpose = CodePurpose::Signup;
    std::string codeHash;
    std::int64_t expiresAt = 0;
    int failedAttempts = 0;
    // A sign-up code's own password and profile data (JSON text): the ones that count once
    // this code is verified, so an earlier sign-up of the same address by someone else
    // cannot set them. Empty: none. Saving a code with none keeps those of the code it
    // replaces, so a resent code still belongs to the sign-up that asked for the first.
    std::string passwordHash;
    std::string userMetadata;
};

struct SessionRecord
{
    std::string id;
    std::string userId;
    std::int64_t createdAt = 0;
    std::int64_t refreshCounter = 0; // the counter of the one refresh token now valid
    std::string amrMethod; // "password" or "otp"
};

enum class FilterOp { Eq, Neq, Gt, Gte, Lt, Lte, Is, In };

struct RowFilter
{
    const ColumnSchema *column = nullptr;
    FilterOp op = FilterOp::Eq;
    bool negated = false;
    std::vector<CellValue> values; // one, except for In; Is holds null or a boolean
};

struct RowOrder
{
    const ColumnSchema *column = nullptr;
    bool descending = false;
    std::optional<bool> nullsFirst;
};

struct RowSelect
{
    const TableSchema *table = nullptr;
    std::vector<const ColumnSchema *> columns;
    std::vector<RowFilter> filters;
    std::vector<RowOrder> order;
    std::optional<std::int64_t> limit;
    std::optional<std::int64_t> offset;
};

class StorageConstraintError : public std::runtime_error
{
public:
    enum class Kind { Unique, ForeignKey, NotNull, Check };
    StorageConstraintError(Kind kind, std::string detail)
        : std::runtime_error(detail)
        , m_kind(kind)
    { }
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

class Storage
{
public:
    virtual ~Storage() = default;

    // Accounts. createUser returns false when the e-mail address is taken.
    virtual bool createUser(const UserRecord &user) = 0;
    virtual std::optional<UserRecord> userById(const std::string &id) = 0;
    virtual std::optional<UserRecord> userByEmail(const std::string &email) = 0;
    virtual void saveUser(const UserRecord &user) = 0;
    // Removes the user with their sessions, codes and every row they own.
    virtual bool deleteUser(const std::string &id) = 0;

    // One-time codes: at most one per user and purpose; saving replaces the old one
    // (keeping its sign-up password and data when the new one has none).
    virtual void saveCode(const OneTimeCodeRecord &code) = 0;
    // Counts one guess against the code and returns it, in one atomic step, while it is
    // unexpired at `now` and has had fewer than `maxAttempts` guesses; otherwise nothing.
    virtual std::optional<OneTimeCodeRecord> takeCodeAttempt(
        const std::string &userId, CodePurpose purpose, int maxAttempts, std::int64_t now)
        = 0;
    virtual void deleteCodes(const std::string &userId) = 0;

    // Sessions and refresh-token rotation.
    virtual void createSession(const SessionRecord &session, std::int64_t now) = 0;
    virtual std::optional<SessionRecord> findSession(const std::string &id) = 0;
    // Moves the session from `fromCounter` to fromCounter + 1 if no one else did first.
    virtual bool advanceRefreshCounter(const std::string &sessionId, std::int64_t fromCounter, std::int64_t now) = 0;
    // When the token with this counter was issued, if still remembered.
    virtual std::optional<std::int64_t> refreshIssuedAt(const std::string &sessionId, std::int64_t counter) = 0;
    virtual void deleteSession(const std::string &id) = 0;
    // Deletes every session of the user except `keep` (empty: all).
    virtual void deleteUserSessions(const std::string &userId, const std::string &keep) = 0;

    // Application rows, always restricted to rows whose uid is ownerUid.
    virtual std::vector<RowValues> selectRows(const RowSelect &select, const std::string &ownerUid) = 0;
    // All rows or none. Returns the stored rows with every column.
    virtual std::vector<RowValues> insertRows(
        const TableSchema &table, const std::vector<RowValues> &rows, std::int64_t now)
        = 0;
    virtual std::vector<RowValues> updateRows(const TableSchema &table, const std::vector<RowFilter> &filters,
        const std::string &ownerUid, const RowValues &changes)
        = 0;
    virtual std::vector<RowValues> deleteRows(
        const TableSchema &table, const std::vector<RowFilter> &filters, const std::string &ownerUid)
        = 0;

    // Where committed row changes go (set once, before serving). An engine shared by
    // several server processes reports the changes every one of them commits.
    virtual void setChangeListener(RowChangeListener listener) = 0;
};
