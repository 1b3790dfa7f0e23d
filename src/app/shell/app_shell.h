#pragma once

#include "app/shell/app_services.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class BrowserBridge;
class OwnedServices;
class Scheduler;
class QQmlApplicationEngine;
class QQuickWindow;
class DataCommandInbox;
class DesktopLifecycle;
class PopupShortcut;
class InputActivityFilter;
class SessionLockMonitor;
class TraySupport;
class VaultLock;

// True exactly when one argument is "--autostart" (whole, case-sensitive): the launch at
// sign-in to the desktop, which starts hidden.
bool isAutostartLaunch(const QStringList &arguments);

// True exactly when one argument is "--popup": open the tray's compact popup (a desktop
// shortcut bound to `velandra --popup` reaches the running copy this way).
bool isPopupLaunch(const QStringList &arguments);

// The time the vault lock's idle and background rules read. Left empty: the event loop's
// timers and the wall clock; a test hands in a clock it moves itself.
struct LockClock
{
    std::shared_ptr<Scheduler> timers;
    std::function<qint64()> nowMicros; // microseconds since 1970
};

// Everything that lives for the whole run, made in start-up order: the backend client with
// its restored session, the theme (already the user's when a session was restored), the
// shared state objects, the services the screens use, and finally the window.
class AppShell : public QObject
{
    Q_OBJECT

public:
    explicit AppShell(QObject *parent = nullptr);
    explicit AppShell(LockClock lockClock, QObject *parent = nullptr);
    ~AppShell() override;

    // Runs the start-up sequence; the window exists when it completes. Fails only when the
    // window's QML cannot load.
    QCoro::Task<bool> start(QStringList arguments);

    // Another launch asked to see the application: show the window and bring it forward.
    void bringToFront();
    // Another launch handed over its arguments: "--popup" opens the compact popup, anything
    // else brings the window forward, and an --import or --export asks there.
    void activate(const QStringList &arguments);

    // The tray and the window's modes; null before start() made the window.
    TraySupport *tray() const { return m_tray.get(); }

private:
    // An import or export asked for on a launch's command line: confirmed in the window.
    void receiveCommand(const QStringList &arguments);
    bool loadWindow(bool autostart);
    // The tray's compact popup, made by the same engine; null when its QML cannot load.
    std::unique_ptr<QQuickWindow> makePopupWindow();
    void startVaultLock();

    LockClock m_lockClock;
    std::unique_ptr<OwnedServices> m_owned;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<QQuickWindow> m_popup;
    std::unique_ptr<VaultLock> m_vaultLock;
    std::unique_ptr<InputActivityFilter> m_inputActivity;
    std::unique_ptr<DesktopLifecycle> m_lifecycle;
    std::unique_ptr<SessionLockMonitor> m_sessionLock;
    std::unique_ptr<TraySupport> m_tray;
    std::unique_ptr<PopupShortcut> m_popupShortcut;
    std::unique_ptr<DataCommandInbox> m_dataCommands;
    std::unique_ptr<BrowserBridge> m_browser;
};
