// The Qt side of Windows Hello: the blocking calls run on a worker thread, the prompt is
// owned by the application's active window.
#include "platform/biometric_service.h"
#include "platform/windows/windows_hello.h"

#include <QCoroFuture>
#include <QGuiApplication>
#include <QWindow>
#include <QtConcurrent>

#include <functional>

namespace {

using windows_hello::Availability;

class HelloLocalAuthentication final : public LocalAuthentication
{
public:
    QCoro::Task<bool> isDeviceSupported() override
    {
        const Availability answer = co_await QtConcurrent::run(&windows_hello::availability);
        co_return answer != Availability::DeviceNotPresent &&answer != Availability::DisabledByPolicy;
    }

    QCoro::Task<bool> canCheckBiometrics() override
    {
        co_return co_await QtConcurrent::run(&windows_hello::availability) == Availability::Available;
    }

    QCoro::Task<bool> authenticate(QString reason) override
    {
        QWindow *window = QGuiApplication::focusWindow();
        void *owner = window ? reinterpret_cast<void *>(window->winId()) : nullptr;
        // Named, not written inside the co_await: a lambda there is destroyed twice by some
        // compilers (docs/development.md, "Coroutines").
        const std::function<bool()> verify
            = [owner, text = reason.toStdWString()] { return windows_hello::verify(owner, text); };
        co_return co_await QtConcurrent::run(verify);
    }
};

} // namespace

std::shared_ptr<LocalAuthentication> platformLocalAuthentication()
{
    return std::make_shared<HelloLocalAuthentication>();
}
