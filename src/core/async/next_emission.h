#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <coroutine>
#include <memory>

// Thrown into a coroutine waiting with nextEmission when the object it waits on is
// destroyed before emitting. Not a std::exception: it is no failure to report, only the end
// of a wait that can never finish, so the waiting coroutines unwind and their frames are
// freed. Code that catches everything sees it and must check, as after any wait, that what
// it touches is still there.
class SenderGone
{
};

// Waits in a coroutine for the next emission of a signal, in place of QCoro's
// qCoro(object, signal). QCoro 0.8 resumes the waiting coroutine through a queued call, and
// Qt still delivers a queued call after its connection is cut: a signal emitted twice before
// the event loop turns resumes the coroutine a second time after it has finished, in freed
// memory. Here the connections are direct, the first of the emission and the object's
// destruction claims the wait, and exactly one resume is queued. A coroutine left waiting
// on a destroyed object would never be resumed nor freed, with every coroutine waiting on
// it; so destruction resumes it too, with SenderGone, and so does a destruction between the
// emission and the resume, since the code after the wait would use the object.
template<typename T, typename Signal> class NextEmission
{
public:
    NextEmission(T *object, Signal signal)
        : m_object(object)
        , m_signal(signal)
    { }

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        auto wait = std::make_shared<Wait>();
        wait->waiting = waiting;
        wait->emitted = QObject::connect(
            m_object, m_signal, m_object, [wait](auto &&...) { Wait::end(wait); }, Qt::DirectConnection);
        wait->destroyed = QObject::connect(
            m_object, &QObject::destroyed, m_object,
            [wait] {
                wait->gone = true;
                Wait::end(wait);
            },
            Qt::DirectConnection);
        m_wait = wait;
    }

    void await_resume() const
    {
        if (m_wait && m_wait->gone)
            throw SenderGone();
    }

private:
    struct Wait
    {
        std::coroutine_handle<> waiting;
        QMetaObject::Connection emitted;
        QMetaObject::Connection destroyed;
        std::atomic<bool> claimed {false};
        std::atomic<bool> gone {false};

        static void end(const std::shared_ptr<Wait> &wait)
        {
            // An emission from another thread may meet another one, or the destruction.
            if (wait->claimed.exchange(true))
                return;
            QObject::disconnect(wait->emitted);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [wait] {
                    QObject::disconnect(wait->destroyed);
                    wait->waiting.resume();
                },
                Qt::QueuedConnection);
        }
    };

    T *m_object;
    Signal m_signal;
    std::shared_ptr<Wait> m_wait;
};

template<typename T, typename Signal> QCoro::Task<void> nextEmission(T *object, Signal signal)
{
    NextEmission<T, Signal> emission(object, signal);
    co_await emission;
}
