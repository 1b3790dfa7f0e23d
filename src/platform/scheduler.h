#pragma once

#include <utility>
#include <chrono>
#include <functional>
#include <memory>

// A pending call of a Scheduler. Cancelling it (or a call that already ran) is harmless;
// dropping the handle does not cancel the call.
class ScheduledCall
{
public:
    ScheduledCall() = default;
    explicit ScheduledCall(std::function<void()> cancel)
        : m_cancel(std::move(cancel))
    { }

    void cancel()
    {
        if (auto cancel = std::exchange(m_cancel, nullptr))
            cancel();
    }

private:
    std::function<void()> m_cancel;
};

// Runs an action once after a delay. Behaviour that waits (the clipboard clear, the idle
// lock) takes a Scheduler, so tests advance time themselves instead of sleeping.
class Scheduler
{
public:
    virtual ~Scheduler() = default;
    virtual ScheduledCall schedule(std::chrono::milliseconds delay, std::function<void()> action) = 0;
};

// The event loop's timers.
std::shared_ptr<Scheduler> eventLoopScheduler();
