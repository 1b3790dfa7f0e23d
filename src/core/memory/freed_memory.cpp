#include "core/memory/freed_memory.h"

#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace freed_memory {
namespace {
// Long enough that the frame showing what was parsed is drawn first.
constexpr int kDelayMs = 250;
thread_local bool pending = false;
} // namespace

void returnSoon()
{
#if defined(__GLIBC__)
    if (pending)
        return;
    pending = true;
    QTimer::singleShot(kDelayMs, [] {
        pending = false;
        malloc_trim(0);
    });
#endif
}

} // namespace freed_memory
