/*
 * Reads typed values out of cells, falling back to an empty string, 0 or nothing on another type,
 * and passes ended sessions to a listener guarded by a mutex.
 */
#include "store/sql_database.h"

std::string textOf(const CellValue &cell)
{
    const auto *text = std::get_if<std::string>(&cell);
    return text ? *text : std::string();
}

std::int64_t integerOf(const CellValue &cell)
{
    return optionalIntegerOf(cell).value_or(0);
}

std::optional<std::int64_t> optionalIntegerOf(const CellValue &cell)
{
    if (const auto *number = std::get_if<std::int64_t>(&cell))
        return *number;
    return std::nullopt;
}

void SqlDatabase::setSessionEndListener(SessionEndListener listener)
{
    std::lock_guard lock(m_sessionEndMutex);
    m_sessionEndListener = std::move(listener);
}

void SqlDatabase::announceSessionEnds(const std::vector<EndedSession> &sessions)
{
    if (sessions.empty())
        return;
    // The copy is called outside the lock, so a listener may set a new listener without blocking
    // on the mutex.
    SessionEndListener listener;
    {
        std::lock_guard lock(m_sessionEndMutex);
        listener = m_sessionEndListener;
    }
    if (listener)
        listener(sessions);
}
