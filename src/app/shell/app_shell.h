#pragma once

#include "app/shell/app_services.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <memory>

class AccountChangeGuard;
class AutostartNotifier;
class BackendClient;
class BiometricService;
class BreachCheckCache;
class IconPreferencesNotifier;
class MasterPasswordNotifier;
class Navigator;
class Notices;
class QQmlApplicationEngine;
class QQuickWindow;
class SaltNotifier;
class SavedAccountsNotifier;
class Scheduler;
class SecureSessionStorage;
class ThemeNotifier;
class ThemePalette;
class TrayWindowNotifier;

// True exactly when one argument is "--autostart" (whole, case-sensitive): the launch at
// sign-in to the desktop, which starts hidden.
bool isAutostartLaunch(const QStringList &arguments);

// Everything that lives for the whole run, made in start-up order: the backend client with
// its restored session, the theme (already the user's when a session was restored), the
// shared state objects, the services the screens use, and finally the window.
class AppShell : public QObject
{
    Q_OBJECT

public:
    explicit AppShell(QObject *parent = nullptr);
    ~AppShell() override;

    // Runs the start-up sequence; the window exists when it completes. Fails only when the
    // window's QML cannot load.
    QCoro::Task<bool> start(QStringList arguments);

    // Another launch asked to see the application: show the window and bring it forward.
    void bringToFront();

private:
    void publishServices();
    bool loadWindow(bool autostart);

    std::unique_ptr<SecureSessionStorage> m_sessionStorage;
    std::unique_ptr<BackendClient> m_backend;
    std::unique_ptr<ThemePalette> m_palette;
    std::unique_ptr<ThemeNotifier> m_theme;
    std::unique_ptr<BreachCheckCache> m_breaches;
    std::unique_ptr<TrayWindowNotifier> m_trayWindow;
    std::unique_ptr<MasterPasswordNotifier> m_masterPassword;
    std::unique_ptr<SavedAccountsNotifier> m_savedAccounts;
    std::unique_ptr<SaltNotifier> m_salt;
    std::unique_ptr<IconPreferencesNotifier> m_iconPreferences;
    std::unique_ptr<AutostartNotifier> m_autostart;
    std::unique_ptr<AccountChangeGuard> m_accountChange;
    std::unique_ptr<BiometricService> m_biometric;
    std::unique_ptr<Navigator> m_navigator;
    std::unique_ptr<Notices> m_notices;
    std::shared_ptr<Scheduler> m_timers;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};
