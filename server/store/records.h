#pragma once

#include "store/row_values.h"
#include "store/table_schema.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

// What the storage keeps and how row statements are asked for. Times are microseconds
// since the Unix epoch.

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
    std::optional<std::int64_t> disabledAt; // set by the operator's `users disable`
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
