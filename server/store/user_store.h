#pragma once

#include "store/records.h"
#include "store/row_store.h"
#include "store/sql_database.h"

#include <optional>
#include <string>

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

private:
    std::optional<UserRecord> where(const char *column, const std::string &value);

    SqlDatabase &m_db;
    RowStore &m_rows;
};
