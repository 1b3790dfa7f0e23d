/*
 * Runs each scheduled action from a single-shot QTimer that deletes itself after firing, and hands
 * back a handle that can stop it earlier.
 */
#include "platform/scheduler.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {

class EventLoopScheduler final : public Scheduler
{
public:
    ScheduledCall schedule(std::chrono::milliseconds delay, std::function<void()> action) override
    {
        auto *timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action)] {
            timer->deleteLater();
            action();
        });
        timer->start(delay);
        // The QPointer turns null once the timer is deleted, so cancelling after the call has run
        // touches no freed object.
        return ScheduledCall([guard = QPointer<QTimer>(timer)] {
            if (guard) {
                guard->stop();
                guard->deleteLater();
            }
        });
    }
};

} // namespace

std::shared_ptr<Scheduler> eventLoopScheduler()
{
    static const auto scheduler = std::make_shared<EventLoopScheduler>();
    return scheduler;
}
