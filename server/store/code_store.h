#pragma once

#include "store/records.h"
#include "store/sql_database.h"

#include <cstdint>
#include <optional>
#include <string>

// One-time codes: at most one per user and purpose.
class CodeStore
{
public:
    explicit CodeStore(SqlDatabase &db);

    // Replaces the user's code of that purpose, keeping its sign-up password and data when
    // the new one has none.
    void save(const OneTimeCodeRecord &code);
    // Counts one guess against the code and returns it, in one atomic step, while it is
    // unexpired at `now` and has had fewer than `maxAttempts` guesses; otherwise nothing.
    std::optional<OneTimeCodeRecord> takeAttempt(
        const std::string &userId, CodePurpose purpose, int maxAttempts, std::int64_t now);
    void removeAll(const std::string &userId);

private:
    SqlDatabase &m_db;
};
