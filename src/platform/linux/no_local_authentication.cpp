// Linux desktops offer no local-authentication service the application can ask, so
// biometric unlock is never available there: the master password is typed.
#include "platform/biometric_service.h"

namespace {

class NoLocalAuthentication final : public LocalAuthentication
{
public:
    QCoro::Task<bool> isDeviceSupported() override { co_return false; }
    QCoro::Task<bool> canCheckBiometrics() override { co_return false; }
    QCoro::Task<bool> authenticate(QString) override { co_return false; }
    bool exists() const override { return false; }
};

} // namespace

std::shared_ptr<LocalAuthentication> platformLocalAuthentication()
{
    return std::make_shared<NoLocalAuthentication>();
}
