#pragma once

#include "platform/scheduler.h"

#include <chrono>
#include <coroutine>

// `co_await waitFor(timers, 50ms)`: resumes the coroutine from the scheduler's timer, so a
// test's own scheduler moves the time.
struct ScheduledWait
{
    Scheduler &timers;
    std::chrono::milliseconds delay;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        timers.schedule(delay, [waiting] { waiting.resume(); });
    }
    void await_resume() const noexcept { }
};

inline ScheduledWait waitFor(Scheduler &timers, std::chrono::milliseconds delay)
{
    return ScheduledWait {timers, delay};
}
