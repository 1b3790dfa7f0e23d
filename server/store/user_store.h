#pragma once

#include "store/records.h"
#include "store/row_store.h"
#include "store/sql_database.h"

#include <optional>
#include <string>
#include <vector>

// What the operator's `users list` shows of an account: never anything of its entries but
// their number.
struct AccountSummary
{
    std::string email;
    std::optional<std::int64_t> confirmedAt;
    std::int64_t createdAt = 0;
    std::optional<std::int64_t> lastSignInAt;
    std::int64_t entries = 0;
};

// Accounts.
class UserStore
{
public:
    UserStore(SqlDatabase &db, RowStore &rows);

    // False when the e-mail address is taken.
    bool create(const UserRecord &user);
    std::optional<UserRecord> byId(const std::string &id);
    std::optional<UserRecord> byEmail(const std::string &email);
    void save(const UserRecord &user);
    // Removes the user with their sessions, codes and every row they own.
    bool remove(const std::string &id);
    // Every account but the one with `hiddenId`, oldest first.
    std::vector<AccountSummary> summaries(const std::string &hiddenId);

private:
    std::optional<UserRecord> where(const char *column, const std::string &value);

    SqlDatabase &m_db;
    RowStore &m_rows;
};
