#pragma once

#include <coroutine>
#include <deque>

// Hands out turns one at a time, in the order they were asked for. A coroutine awaits
// acquire() and holds the turn until the returned guard is destroyed; the next waiter is
// resumed from the event loop, never from inside the previous holder's stack.
class StoreTurnQueue
{
public:
    class Turn
    {
    public:
        explicit Turn(StoreTurnQueue &queue)
            : m_queue(&queue)
        { }
        Turn(Turn &&other) noexcept
            : m_queue(other.m_queue)
        {
            other.m_queue = nullptr;
        }
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;
        Turn &operator=(Turn &&) = delete;
        ~Turn()
        {
            if (m_queue)
                m_queue->release();
        }

    private:
        StoreTurnQueue *m_queue;
    };

    class Awaiter
    {
    public:
        explicit Awaiter(StoreTurnQueue &queue)
            : m_queue(queue)
        { }
        bool await_ready() noexcept;
        void await_suspend(std::coroutine_handle<> waiter);
        Turn await_resume() noexcept { return Turn(m_queue); }

    private:
        StoreTurnQueue &m_queue;
    };

    Awaiter acquire() { return Awaiter(*this); }

private:
    void release();

    bool m_busy = false;
    std::deque<std::coroutine_handle<>> m_waiting;
};
