/*
 * Answers the availability and unlock questions by asking a LocalAuthentication, turning a
 * std::exception thrown by an awaited answer into false plus a debug log line.
 */
#include "core/logging/log_categories.h"
#include "platform/biometric_service.h"

#include <exception>

namespace {

QCoro::Task<bool> answerOrFalse(QCoro::Task<bool> question)
{
    // Awaiting the task inside the try is what catches its failure: a coroutine's exception is
    // stored in its task and rethrown at co_await.
    try {
        co_return co_await question;
    } catch (const std::exception &error) {
        qCDebug(lcPlatform) << "Autenticazione del dispositivo non riuscita:" << error.what();
        co_return false;
    }
}

// Free functions: the operation may outlive the service object that started it.
QCoro::Task<bool> availableOn(std::shared_ptr<LocalAuthentication> platform)
{
    // Both questions are always asked, even when the first already says no.
    const bool supported = co_await answerOrFalse(platform->isDeviceSupported());
    const bool biometrics = co_await answerOrFalse(platform->canCheckBiometrics());
    co_return supported &&biometrics;
}

QCoro::Task<bool> authenticateOn(std::shared_ptr<LocalAuthentication> platform, QString reason)
{
    co_return co_await answerOrFalse(platform->authenticate(std::move(reason)));
}

} // namespace

DeviceBiometricService::DeviceBiometricService()
    : DeviceBiometricService(platformLocalAuthentication())
{ }

DeviceBiometricService::DeviceBiometricService(std::shared_ptr<LocalAuthentication> platform)
    : m_platform(std::move(platform))
{ }

QCoro::Task<bool> DeviceBiometricService::isAvailable()
{
    // The coroutine gets its own copy of the shared pointer, so the platform object lives until
    // the answer arrives even if this service is destroyed first.
    return availableOn(m_platform);
}

QCoro::Task<bool> DeviceBiometricService::authenticate(QString reason)
{
    return authenticateOn(m_platform, std::move(reason));
}
