#pragma once

#include <utility>
#include <type_traits>

// Runs fn between `begin` and COMMIT on a connection that executes SQL text; when fn or the
// commit throws, calls rollback and lets the exception go on. Returns what fn returns.
template<typename Connection, typename Fn, typename Rollback>
auto runTransaction(Connection &connection, const char *begin, Fn &&fn, Rollback &&rollback)
{
    connection.execute(begin);
    try {
        if constexpr (std::is_void_v<decltype(fn())>) {
            fn();
            connection.execute("COMMIT");
        } else {
            auto result = fn();
            connection.execute("COMMIT");
            return result;
        }
    } catch (...) {
        rollback();
        throw;
    }
}
