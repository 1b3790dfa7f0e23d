#pragma once

#include <utility>
#include <type_traits>

// Runs fn between begin() and commit(); when fn or the commit throws, calls rollback() and
// lets the exception go on. Returns what fn returns.
template<typename Begin, typename Fn, typename Commit, typename Rollback>
auto runTransaction(Begin &&begin, Fn &&fn, Commit &&commit, Rollback &&rollback)
{
    begin();
    try {
        if constexpr (std::is_void_v<decltype(fn())>) {
            fn();
            commit();
        } else {
            auto result = fn();
            commit();
            return result;
        }
    } catch (...) {
        rollback();
        throw;
    }
}
