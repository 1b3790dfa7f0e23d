#include "app/tools/screenshot_services.h"

#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/state/account_change_guard.h"
#include "app/state/autostart_notifier.h"
#include "app/state/breach_check_cache.h"
#include "app/state/icon_preferences_notifier.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/state/saved_accounts_notifier.h"
#include "app/state/saved_accounts_storage.h"
#include "app/state/secure_session_storage.h"
#include "app/state/theme_notifier.h"
#include "app/state/tray_window_notifier.h"
#include "app/ui/theme_palette.h"
#include "backend/client/backend_client.h"
#include "backend/supabase/supa_base.h"
#include "platform/autostart_service.h"
#include "platform/biometric_service.h"
#include "platform/scheduler.h"
#include "platform/secret_clipboard.h"

namespace {
class NoBiometrics final : public BiometricService
{
public:
    QCoro::Task<bool> isAvailable() override { co_return false; }
    QCoro::Task<bool> authenticate(QString) override { co_return false; }
};
} // namespace

ScreenshotServices::ScreenshotServices(const QUrl &backendUrl, const QString &publishableKey)
    : m_backend(std::make_unique<BackendClient>(BackendEndpoints(backendUrl), publishableKey, m_sessions))
    , m_palette(std::make_unique<ThemePalette>(nullptr))
    , m_theme(std::make_unique<ThemeNotifier>(*m_backend))
    , m_breaches(std::make_unique<BreachCheckCache>(nullptr))
    , m_trayWindow(std::make_unique<TrayWindowNotifier>(nullptr))
    , m_navigator(std::make_unique<Navigator>(nullptr))
    , m_notices(std::make_unique<Notices>(nullptr))
    , m_timers(eventLoopScheduler())
{
    BackendClient &backend = *m_backend;
    m_masterPassword = std::make_unique<MasterPasswordNotifier>(*m_breaches,
        std::make_unique<MasterPasswordStorage>(std::make_unique<MemorySecureStore>(), currentUserIdOf(backend.auth())),
        [supaBase = SupaBase(backend)]() mutable { return supaBase.hasLegacyRecords(); });
    m_savedAccounts = std::make_unique<SavedAccountsNotifier>(
        backend, std::make_unique<SavedAccountsStorage>(std::make_unique<MemorySecureStore>()));
    m_salt = std::make_unique<SaltNotifier>(backend);
    m_iconPreferences = std::make_unique<IconPreferencesNotifier>(std::make_unique<MemorySecureStore>());
    m_autostart = std::make_unique<AutostartNotifier>(std::make_unique<MemorySecureStore>(), createAutostartService());
    SaltNotifier &salt = *m_salt;
    m_accountChange = std::make_unique<AccountChangeGuard>(*m_masterPassword, [&salt] { return salt.reload(); });
    m_biometric = std::make_unique<NoBiometrics>();
}

ScreenshotServices::~ScreenshotServices() = default;

QCoro::Task<void> ScreenshotServices::signIn(ScreenshotAccount account)
{
    co_await m_backend->initialize();
    SupaBase supa(*m_backend);
    co_await supa.signInWithEmailPassword(account.email, account.password);
    // As the session gate reports the user: this lock and salt load happen now, not after
    // the unlock below.
    co_await m_accountChange->signedInUserIs(m_backend->auth().currentUser()->id);
    if (!account.master)
        co_return;
    co_await m_masterPassword->setMasterPassword(*account.master);
    co_await m_masterPassword->ensureKeysWarm(m_salt->salt().value_or(QByteArray()));
}

void ScreenshotServices::publish()
{
    AppServices services;
    services.backend = m_backend.get();
    services.navigator = m_navigator.get();
    services.notices = m_notices.get();
    services.palette = m_palette.get();
    services.theme = m_theme.get();
    services.masterPassword = m_masterPassword.get();
    services.salt = m_salt.get();
    services.savedAccounts = m_savedAccounts.get();
    services.trayWindow = m_trayWindow.get();
    services.breaches = m_breaches.get();
    services.iconPreferences = m_iconPreferences.get();
    services.autostart = m_autostart.get();
    services.biometric = m_biometric.get();
    services.accountChange = m_accountChange.get();
    services.clipboard = &secretClipboard();
    services.timers = m_timers.get();
    AppServices::publish(services);
}
