#include "platform/store_turn_queue.h"

#include <QCoreApplication>
#include <QTimer>

bool StoreTurnQueue::Awaiter::await_ready() noexcept
{
    // The turn is free only when nobody holds it and nobody queued before us.
    if (m_queue.m_busy)
        return false;
    m_queue.m_busy = true;
    return true;
}

void StoreTurnQueue::Awaiter::await_suspend(std::coroutine_handle<> waiter)
{
    m_queue.m_waiting.push_back(waiter);
}

void StoreTurnQueue::release()
{
    if (m_waiting.empty()) {
        m_busy = false;
        return;
    }
    // The turn passes straight to the next waiter (m_busy stays set), so a caller that
    // arrives meanwhile cannot overtake it.
    const auto next = m_waiting.front();
    m_waiting.pop_front();
    QTimer::singleShot(0, QCoreApplication::instance(), [next] { next.resume(); });
}
