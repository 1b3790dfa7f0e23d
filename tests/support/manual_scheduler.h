#pragma once

#include "platform/scheduler.h"

#include <map>

// A Scheduler whose time moves only when the test says so.
class ManualScheduler final : public Scheduler
{
public:
    ScheduledCall schedule(std::chrono::milliseconds delay, std::function<void()> action) override
    {
        const int id = m_nextId++;
        m_pending.emplace(id, Pending {m_now + delay, std::move(action)});
        return ScheduledCall([this, id] { m_pending.erase(id); });
    }

    // Runs, in time order, every call that falls due within the step.
    void advance(std::chrono::milliseconds step)
    {
        const auto until = m_now + step;
        for (;;) {
            auto next = m_pending.end();
            for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
                if (it->second.due <= until && (next == m_pending.end() || it->second.due < next->second.due))
                    next = it;
            }
            if (next == m_pending.end())
                break;
            m_now = next->second.due;
            // Taken out of the map before it runs, because the action may schedule or cancel calls
            // itself. From 0, advance(10) with a call due at 4 that schedules another 3 later runs
            // both, at 4 and 7.
            auto action = std::move(next->second.action);
            m_pending.erase(next);
            action();
        }
        m_now = until;
    }

    std::size_t pendingCount() const { return m_pending.size(); }
    // The time moved so far, for a clock the test derives from it.
    std::chrono::milliseconds now() const { return m_now; }

private:
    struct Pending
    {
        std::chrono::milliseconds due;
        std::function<void()> action;
    };
    std::chrono::milliseconds m_now {0};
    int m_nextId = 0;
    std::map<int, Pending> m_pending;
};
