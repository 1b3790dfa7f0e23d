#include "app/shell/app_shell.h"

#include "app/shell/app_root.h"
#include "app/shell/navigator.h"
#include "app/shell/owned_services.h"
#include "app/shell/startup_trace.h"
#include "app/shell/window_placement.h"
#include "app/state/secure_session_storage.h"
#include "app/state/theme_notifier.h"
#include "app/state/tray_window_notifier.h"
#include "app/ui/theme_palette.h"
#include "backend/client/backend_client.h"
#include "core/config/build_config.h"
#include "platform/autostart_service.h"
#include "platform/biometric_service.h"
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
        co_await theme.reload();
    palette.apply(theme.accentName(), theme.darkMode(), false);
    StartupTrace::mark("theme-read");
    connect(&theme, &ThemeNotifier::changed, &palette,
        [&palette, &theme] { palette.apply(theme.accentName(), theme.darkMode(), true); });

    m_owned->makeStoredState();
    m_owned->publish();

    co_return loadWindow(isAutostartLaunch(arguments));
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
    StartupTrace::mark("qml-loaded");
    StartupTrace::watchWindow(*m_window);
    rememberPlacement(*m_window);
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

void AppShell::bringToFront()
{
    if (!m_window)
        return;
    m_window->show();
    if (m_window->windowStates().testFlag(Qt::WindowMinimized))
        m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMinimized);
    m_window->raise();
    m_window->requestActivate();
    m_owned->services().trayWindow->setInTray(false);
}
