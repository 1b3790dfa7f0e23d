/*
 * Keeps one row per user, in which a single upsert checks the budget, restarts an old window and
 * counts the guess. take() spends the guess before its outcome is known, giveBack() returns it,
 * and claimOwnerWarning() sets a flag that the next window clears.
 */
#include "store/code_guess_store.h"

CodeGuessStore::CodeGuessStore(SqlDatabase &db)
    : m_db(db)
{ }

std::optional<CodeGuessStore::Taken> CodeGuessStore::take(
    const std::string &userId, std::int64_t budget, std::int64_t windowMicros, std::int64_t now)
{
    // SET reads the row as it was, so every CASE sees the old window. The WHERE refuses
    // the guess while the old window is live and spent.
    const SqlResult result = m_db.connect()->run(
        "INSERT INTO code_guesses (user_id, window_started_at, guesses, owner_warned) VALUES (?, ?, 1, 0) "
        "ON CONFLICT (user_id) DO UPDATE SET "
        "guesses = CASE WHEN code_guesses.window_started_at <= ? THEN 1 ELSE code_guesses.guesses + 1 END, "
        "owner_warned = CASE WHEN code_guesses.window_started_at <= ? THEN 0 ELSE code_guesses.owner_warned END, "
        "window_started_at = CASE WHEN code_guesses.window_started_at <= ? THEN excluded.window_started_at "
        "ELSE code_guesses.window_started_at END "
        "WHERE code_guesses.window_started_at <= ? OR code_guesses.guesses < ? "
        "RETURNING guesses, window_started_at",
        {userId, now, now - windowMicros, now - windowMicros, now - windowMicros, now - windowMicros, budget},
        {ColumnType::Integer, ColumnType::Integer});
    // No row comes back when the WHERE refused the update. With a budget of 3, guesses in a live
    // window return 1, 2 and 3, and the fourth returns nothing.
    if (result.rows.empty())
        return std::nullopt;
    return Taken {integerOf(result.rows.front()[0]), integerOf(result.rows.front()[1]) + windowMicros};
}

void CodeGuessStore::giveBack(const std::string &userId)
{
    // The guesses > 0 condition keeps the count from going negative.
    m_db.connect()->run("UPDATE code_guesses SET guesses = guesses - 1 WHERE user_id = ? AND guesses > 0", {userId});
}

// Test and set are one UPDATE, so of several callers at once only one changes the row. A user
// without a row gets false.
bool CodeGuessStore::claimOwnerWarning(const std::string &userId)
{
    return m_db.connect()
               ->run("UPDATE code_guesses SET owner_warned = 1 WHERE user_id = ? AND owner_warned = 0", {userId})
               .affected
        > 0;
}
