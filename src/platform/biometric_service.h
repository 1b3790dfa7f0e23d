#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

// Unlocking with the device's biometric prompt (Windows Hello). Neither operation ever
// fails: every failure is answered false.
class BiometricService
{
public:
    virtual ~BiometricService() = default;
    virtual QCoro::Task<bool> isAvailable() = 0;
    // Whether the platform has such a service at all (Linux has none): where it does not,
    // the screens leave biometric unlock out instead of offering what can never work.
    virtual bool offered() const { return true; }
    // Shows the platform prompt with the reason text; true only when the user passed it.
    // The device PIN or password passes too, not only a biometric.
    virtual QCoro::Task<bool> authenticate(QString reason) = 0;
};

// The platform's local-authentication service as it is, failures included.
class LocalAuthentication
{
public:
    virtual ~LocalAuthentication() = default;
    virtual QCoro::Task<bool> isDeviceSupported() = 0;
    virtual QCoro::Task<bool> canCheckBiometrics() = 0;
    virtual QCoro::Task<bool> authenticate(QString reason) = 0;
    // False where the platform has no local-authentication service at all.
    virtual bool exists() const { return true; }
};

// Asks the platform's local-authentication service. Without one (Linux) it is never
// available.
class DeviceBiometricService final : public BiometricService
{
public:
    DeviceBiometricService();
    explicit DeviceBiometricService(std::shared_ptr<LocalAuthentication> platform);

    QCoro::Task<bool> isAvailable() override;
    bool offered() const override { return m_platform->exists(); }
    QCoro::Task<bool> authenticate(QString reason) override;

private:
    std::shared_ptr<LocalAuthentication> m_platform;
};

std::shared_ptr<LocalAuthentication> platformLocalAuthentication();
