#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QMetaObject>
#include <QObject>

#include <coroutine>
#include <memory>

// Waits in a coroutine for the next emission of a signal, in place of QCoro's
// qCoro(object, signal). QCoro 0.8 resumes the waiting coroutine through a queued call, and
// Qt still delivers a queued call after its connection is cut: a signal emitted twice before
// the event loop turns resumes the coroutine a second time after it has finished, in freed
// memory. Here the connection is direct and cut at the first emission, and exactly one
// resume is queued. Nothing resumes when the object goes before emitting.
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
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(
            m_object, m_signal, m_object,
            [connection, waiting](auto &&...) {
                // False when an earlier emission (from any thread) already took it.
                if (!QObject::disconnect(*connection))
                    return;
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    }

    void await_resume() const noexcept { }

private:
    T *m_object;
    Signal m_signal;
};

template<typename T, typename Signal> QCoro::Task<void> nextEmission(T *object, Signal signal)
{
    NextEmission<T, Signal> emission(object, signal);
    co_await emission;
}
