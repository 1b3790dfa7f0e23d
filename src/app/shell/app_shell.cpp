#include "app/shell/app_shell.h"

#include "app/browser/browser_bridge.h"
#include "app/data/data_command_inbox.h"
#include "app/shell/app_root.h"
#include "app/shell/navigator.h"
#include "app/shell/owned_services.h"
#include "app/shell/startup_trace.h"
#include "app/shell/window_placement.h"
#include "app/state/secure_session_storage.h"
#include "app/state/theme_notifier.h"
#include "app/state/timeout_preferences.h"
#include "app/state/tray_window_notifier.h"
#include "app/tray/popup_shortcut.h"
#include "app/tray/tray_support.h"
#include "app/ui/theme_palette.h"
#include "app/unlock/desktop_lifecycle.h"
#include "app/unlock/input_activity_filter.h"
#include "app/unlock/vault_lock.h"
#include "app/update/update_flow.h"
#include "backend/client/backend_client.h"
#include "core/async/next_emission.h"
#include "core/config/build_config.h"
#include "core/logging/log_categories.h"
#include "platform/autostart_service.h"
#include "platform/biometric_service.h"
#include "platform/global_shortcut.h"
#include "platform/secret_clipboard.h"
#include "platform/secure_storage_service.h"
#include "platform/session_lock_monitor.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QTimer>

bool isAutostartLaunch(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--autostart"), Qt::CaseSensitive);
}

bool isPopupLaunch(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--popup"), Qt::CaseSensitive);
}

AppShell::AppShell(QObject *parent)
    : AppShell(LockClock {}, parent)
{ }

AppShell::AppShell(LockClock lockClock, QObject *parent)
    : QObject(parent)
    , m_lockClock(std::move(lockClock))
{ }

// The engine goes first: its QML still reaches the state objects while it is torn down.
// The tray goes before it, as it watches the window.
AppShell::~AppShell()
{
    m_browser.reset();
    m_popupShortcut.reset();
    m_tray.reset();
    m_lifecycle.reset();
    m_popup.reset();
    m_engine.reset();
}

void AppShell::startVaultLock()
{
    const AppServices &services = m_owned->services();
    BackendClient &backend = *services.backend;
    std::function<qint64()> now = m_lockClock.nowMicros;
    if (!now) {
        now = [] {
            using namespace std::chrono;
            return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
        };
    }
    m_vaultLock = std::make_unique<VaultLock>(*services.masterPassword, *services.trayWindow, createStorageService(),
        m_lockClock.timers ? m_lockClock.timers : m_owned->timers(), std::move(now),
        [&backend] { backend.realtime().reconnect(); });
    TimeoutPreferences &timeouts = *services.timeouts;
    VaultLock &vaultLock = *m_vaultLock;
    const auto followTimeouts = [&timeouts, &vaultLock] { vaultLock.setIdleTimeout(timeouts.idleLock()); };
    followTimeouts();
    connect(&timeouts, &TimeoutPreferences::changed, m_vaultLock.get(), followTimeouts);
    m_inputActivity = std::make_unique<InputActivityFilter>();
    connect(m_inputActivity.get(), &InputActivityFilter::activity, m_vaultLock.get(), &VaultLock::userInput);
    m_lifecycle = std::make_unique<DesktopLifecycle>(QList<QWindow *> {m_window, m_popup.get()});
    connect(m_lifecycle.get(), &DesktopLifecycle::lifecycleChanged, m_vaultLock.get(), &VaultLock::lifecycleChanged);
    m_sessionLock = createSessionLockMonitor();
    connect(m_sessionLock.get(), &SessionLockMonitor::sessionLocking, m_vaultLock.get(), &VaultLock::sessionLocking);
    // A copied secret does not outlive the process on the clipboard.
    connect(qGuiApp, &QCoreApplication::aboutToQuit, &secretClipboard(), &SecretClipboard::clearSecretNow);
    m_vaultLock->start();
}

namespace {
// The user's theme is waited for a moment only: with a server that does not answer, the
// window shows at once in the default theme and takes the user's when it comes.
constexpr auto kThemeWaitLimit = std::chrono::milliseconds(1500);

QCoro::Task<> themeOrTimeLimit(ThemeNotifier &theme)
{
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(kThemeWaitLimit);
    // Ends the wait early when the theme comes first; the reload goes on alone otherwise.
    const auto reloadThenEnd = [](ThemeNotifier &theme, QPointer<QTimer> limit) -> QCoro::Task<> {
        co_await theme.reload();
        if (limit)
            limit->start(0);
    };
    (void)reloadThenEnd(theme, QPointer<QTimer>(&limit));
    co_await nextEmission(&limit, &QTimer::timeout);
}
} // namespace

QCoro::Task<bool> AppShell::start(QStringList arguments)
{
    const BuildConfig &config = BuildConfig::instance();
    m_owned = std::make_unique<OwnedServices>(QUrl(config.backendUrl), config.publishableKey,
        DeviceParts {std::make_unique<SecureSessionStorage>(), createStorageService,
            std::make_unique<DeviceBiometricService>(), createAutostartService()});
    const AppServices &services = m_owned->services();
    co_await services.backend->initialize();
    StartupTrace::mark("session-read");

    // With a session from an earlier run the first frame is already in the user's theme.
    ThemePalette &palette = *services.palette;
    ThemeNotifier &theme = *services.theme;
    if (services.backend->auth().currentSession())
        co_await themeOrTimeLimit(theme);
    palette.apply(theme.accentName(), theme.darkMode(), false);
    StartupTrace::mark("theme-read");
    connect(&theme, &ThemeNotifier::changed, &palette,
        [&palette, &theme] { palette.apply(theme.accentName(), theme.darkMode(), true); });

    m_owned->makeStoredState();
    m_owned->publish();

    // A first launch by the popup shortcut starts hidden too, and then shows the popup.
    const bool popup = isPopupLaunch(arguments);
    if (!loadWindow(isAutostartLaunch(arguments) || popup))
        co_return false;
    m_dataCommands = std::make_unique<DataCommandInbox>(services);
    if (popup)
        co_await m_tray->showCompactPopup();
    else
        receiveCommand(arguments);
    // Not waited for: the offer opens over whatever screen shows when the check ends.
    services.updates->checkOnStartup(QPointer<QObject>(m_window));
    co_return true;
}

void AppShell::receiveCommand(const QStringList &arguments)
{
    if (m_dataCommands)
        m_dataCommands->receive(arguments, QDir::currentPath());
}

bool AppShell::loadWindow(bool autostart)
{
    m_owned->services().navigator->replaceAll(AppRoot::initialPage(), {}, Navigator::Instant);
    m_engine = std::make_unique<QQmlApplicationEngine>();
    AppRoot::prepareEngine(*m_engine);
    m_engine->load(AppRoot::mainQmlUrl());
    if (m_engine->rootObjects().isEmpty())
        return false;
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
    if (!m_window)
        return false;
    m_popup = makePopupWindow();
    if (!m_popup)
        return false;
    StartupTrace::mark("qml-loaded");
    StartupTrace::watchWindow(*m_window);
    rememberPlacement(*m_window);
    startVaultLock();
    const AppServices &services = m_owned->services();
    m_tray = std::make_unique<TraySupport>(TraySupport::Parts {
        *m_window, *m_popup, *services.trayWindow, *services.masterPassword, m_owned->timers(), {}, {}});
    m_tray->init();
    m_popupShortcut
        = std::make_unique<PopupShortcut>(createGlobalShortcut(), createStorageService(), *services.trayWindow);
    connect(m_popupShortcut.get(), &PopupShortcut::activated, m_tray.get(), &TraySupport::toggleCompactPopup);
    (void)m_popupShortcut->start();
    // The extension's requests for a locked vault open the popup to unlock first.
    m_browser = std::make_unique<BrowserBridge>(services, [this] { (void)m_tray->showCompactPopup(); });
    m_browser->start(*m_engine);
    // A launch at desktop sign-in stays out of sight until the user asks for the window.
    if (autostart) {
        m_owned->services().trayWindow->setInTray(true);
    } else {
        m_window->show();
        // Keys reach the focused field at once, also where no window manager activates
        // a new window.
        m_window->requestActivate();
    }
    return true;
}

std::unique_ptr<QQuickWindow> AppShell::makePopupWindow()
{
    QQmlComponent component(m_engine.get(), QUrl(QStringLiteral("qrc:/qt/qml/Velandra/tray/CompactPopupWindow.qml")));
    std::unique_ptr<QQuickWindow> popup(qobject_cast<QQuickWindow *>(component.create()));
    if (!popup)
        qCWarning(lcApp).noquote() << "Finestra del popup non creata:" << component.errorString();
    return popup;
}

void AppShell::activate(const QStringList &arguments)
{
    if (m_tray && isPopupLaunch(arguments)) {
        (void)m_tray->showCompactPopup();
        return;
    }
    bringToFront();
    receiveCommand(arguments);
}

void AppShell::bringToFront()
{
    if (!m_window)
        return;
    if (m_tray) {
        (void)m_tray->showFullWindow();
        return;
    }
    m_window->show();
    if (m_window->windowStates().testFlag(Qt::WindowMinimized))
        m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMinimized);
    m_window->raise();
    m_window->requestActivate();
    m_owned->services().trayWindow->setInTray(false);
}
