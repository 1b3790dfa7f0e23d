#pragma once

#include "store/sql_database.h"

#include <cstdint>
#include <optional>
#include <string>

// How many one-time-code guesses an account has had across all its codes in the current
// window: a new code gives a fresh budget of its own, this one it does not. Kept in the
// database, so every server process counts against the same budget.
class CodeGuessStore
{
public:
    explicit CodeGuessStore(SqlDatabase &db);

    struct Taken
    {
        std::int64_t guesses = 0; // this one included
        std::int64_t windowEndsAt = 0;
    };
    // Counts one guess in the same step that checks the budget (so guesses sent at once
    // cannot all pass before any is counted): nothing when `budget` guesses were already
    // made in the window. A window older than `windowMicros` starts again.
    std::optional<Taken> take(
        const std::string &userId, std::int64_t budget, std::int64_t windowMicros, std::int64_t now);
    // A guess that turned out right, or met no code to guess at, does not count.
    void giveBack(const std::string &userId);
    // True for the one caller that marks the current window's owner warning as sent.
    bool claimOwnerWarning(const std::string &userId);

private:
    SqlDatabase &m_db;
};
