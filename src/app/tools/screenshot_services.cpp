#include "app/tools/screenshot_services.h"

#include "app/state/account_change_guard.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/state/tray_window_notifier.h"
#include "app/tools/memory_secrets.h"
#include "backend/client/backend_client.h"
#include "backend/supabase/supa_base.h"
#include "platform/autostart_service.h"
#include "platform/biometric_service.h"

namespace {
class NoBiometrics final : public BiometricService
{
public:
    QCoro::Task<bool> isAvailable() override { co_return false; }
    QCoro::Task<bool> authenticate(QString) override { co_return false; }
    // Drawn as this platform has it: Linux leaves the biometric switch out.
    bool offered() const override { return platformLocalAuthentication()->exists(); }
};
} // namespace

ScreenshotServices::ScreenshotServices(const QUrl &backendUrl, const QString &publishableKey)
    : m_owned(backendUrl, publishableKey,
        DeviceParts {std::make_unique<MemorySessionStore>(), [] { return std::make_unique<MemorySecureStore>(); },
            std::make_unique<NoBiometrics>(), createAutostartService()})
{
    // Nothing is kept, so no read of a kept session has to come first.
    m_owned.makeStoredState();
    // As the application's tray reports its shortcut once claimed (the settings show it).
    m_owned.services().trayWindow->reportPopupShortcut(QStringLiteral("Ctrl+Alt+V"), true, {});
}

QCoro::Task<void> ScreenshotServices::signIn(ScreenshotAccount account)
{
    const AppServices &services = m_owned.services();
    co_await services.backend->initialize();
    SupaBase supa(*services.backend);
    co_await supa.signInWithEmailPassword(account.email, account.password);
    // As the session gate reports the user: this lock and salt load happen now, not after
    // the unlock below.
    co_await services.accountChange->signedInUserIs(services.backend->auth().currentUser()->id);
    if (account.biometric)
        co_await services.masterPassword->setBiometricEnabled(true);
    if (!account.master)
        co_return;
    co_await services.masterPassword->setMasterPassword(*account.master);
    co_await services.masterPassword->ensureKeysWarm(services.salt->salt().value_or(QByteArray()));
}
