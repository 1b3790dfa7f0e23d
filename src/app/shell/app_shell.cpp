#include "app/shell/app_shell.h"

#include "app/shell/app_root.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/shell/startup_trace.h"
#include "app/shell/window_placement.h"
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
#include "core/config/build_config.h"
#include "core/logging/log_categories.h"
#include "platform/autostart_service.h"
#include "platform/biometric_service.h"
#include "platform/scheduler.h"
#include "platform/secret_clipboard.h"
#include "platform/secure_storage_service.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

bool isAutostartLaunch(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--autostart"), Qt::CaseSensitive);
}

AppShell::AppShell(QObject *parent)
    : QObject(parent)
{ }

// The engine goes first: its QML still reaches the state objects while it is torn down.
AppShell::~AppShell()
{
    m_engine.reset();
}

QCoro::Task<bool> AppShell::start(QStringList arguments)
{
    const BuildConfig &config = BuildConfig::instance();
    m_sessionStorage = std::make_unique<SecureSessionStorage>();
    m_backend = std::make_unique<BackendClient>(
        BackendEndpoints(QUrl(config.backendUrl)), config.publishableKey, *m_sessionStorage);
    co_await m_backend->initialize();
    StartupTrace::mark("session-read");

    // With a session from an earlier run the first frame is already in the user's theme.
    m_palette = std::make_unique<ThemePalette>(nullptr);
    m_theme = std::make_unique<ThemeNotifier>(*m_backend);
    if (m_backend->auth().currentSession())
        co_await m_theme->reload();
    m_palette->apply(m_theme->accentName(), m_theme->darkMode(), false);
    StartupTrace::mark("theme-read");
    connect(m_theme.get(), &ThemeNotifier::changed, m_palette.get(),
        [this] { m_palette->apply(m_theme->accentName(), m_theme->darkMode(), true); });

    m_breaches = std::make_unique<BreachCheckCache>(nullptr);
    m_trayWindow = std::make_unique<TrayWindowNotifier>(nullptr);
    BackendClient &backend = *m_backend;
    m_masterPassword = std::make_unique<MasterPasswordNotifier>(*m_breaches,
        std::make_unique<MasterPasswordStorage>(createStorageService(), currentUserIdOf(backend.auth())),
        // The SupaBase lives in the function object, so the request never outlives it.
        [supaBase = SupaBase(backend)]() mutable { return supaBase.hasLegacyRecords(); });
    m_savedAccounts = std::make_unique<SavedAccountsNotifier>(
        backend, std::make_unique<SavedAccountsStorage>(createStorageService()));
    m_salt = std::make_unique<SaltNotifier>(backend);
    m_iconPreferences = std::make_unique<IconPreferencesNotifier>(createStorageService());
    m_autostart = std::make_unique<AutostartNotifier>(createStorageService(), createAutostartService());
    SaltNotifier &salt = *m_salt;
    m_accountChange = std::make_unique<AccountChangeGuard>(*m_masterPassword, [&salt] { return salt.reload(); });
    // A copied secret leaves the clipboard with the lock, not only after its 30 seconds.
    connect(
        m_masterPassword.get(), &MasterPasswordNotifier::locked, &secretClipboard(), &SecretClipboard::clearSecretNow);
    m_biometric = std::make_unique<DeviceBiometricService>();
    m_navigator = std::make_unique<Navigator>(nullptr);
    m_notices = std::make_unique<Notices>(nullptr);
    m_timers = eventLoopScheduler();
    publishServices();

    co_return loadWindow(isAutostartLaunch(arguments));
}

void AppShell::publishServices()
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
    // A service forgotten here would surface later as a screen quietly doing nothing.
    if (const QStringList missing = services.missing(); !missing.isEmpty())
        qFatal("Start-up did not make every service: %s", qPrintable(missing.join(u", ")));
    AppServices::publish(services);
}

bool AppShell::loadWindow(bool autostart)
{
    m_navigator->replaceAll(AppRoot::initialPage(), {}, Navigator::Instant);
    m_engine = std::make_unique<QQmlApplicationEngine>();
    AppRoot::prepareEngine(*m_engine);
    m_engine->load(AppRoot::mainQmlUrl());
    if (m_engine->rootObjects().isEmpty())
        return false;
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
    if (!m_window)
        return false;
    StartupTrace::mark("qml-loaded");
    StartupTrace::watchWindow(*m_window);
    rememberPlacement(*m_window);
    // A launch at desktop sign-in stays out of sight until the user asks for the window.
    if (autostart) {
        m_trayWindow->setInTray(true);
    } else {
        m_window->show();
        // Keys reach the focused field at once, also where no window manager activates
        // a new window.
        m_window->requestActivate();
    }
    return true;
}

void AppShell::bringToFront()
{
    if (!m_window)
        return;
    m_window->show();
    if (m_window->windowStates().testFlag(Qt::WindowMinimized))
        m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMinimized);
    m_window->raise();
    m_window->requestActivate();
    m_trayWindow->setInTray(false);
}
