#pragma once

// A few lines of test harness for the Win32 programs run under Wine: there is no test
// framework for mingw-w64 in Debian, and these programs need only named checks.
#include <cstdio>
#include <exception>
#include <functional>
#include <string>

namespace wine_check {

inline int passed = 0;
inline int failed = 0;

inline void check(bool ok, const std::string &what)
{
    ++(ok ? passed : failed);
    std::printf("%s - %s\n", ok ? "ok" : "FAIL", what.c_str());
    std::fflush(stdout);
}

// True when the call throws (the store's refusals are exceptions).
inline bool throws(const std::function<void()> &call)
{
    try {
        call();
    } catch (const std::exception &) {
        return true;
    }
    return false;
}

inline int finish()
{
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}

} // namespace wine_check
