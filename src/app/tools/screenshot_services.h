#pragma once

#include "app/shell/app_services.h"
#include "app/tools/memory_secrets.h"

#include <QCoroTask>
#include <QUrl>

#include <memory>
#include <optional>

class AccountChangeGuard;
class AutostartNotifier;
class BackendClient;
class BiometricService;
class BreachCheckCache;
class IconPreferencesNotifier;
class MasterPasswordNotifier;
class Navigator;
class Notices;
class SaltNotifier;
class Scheduler;
class SavedAccountsNotifier;
class ThemeNotifier;
class ThemePalette;
class TrayWindowNotifier;

// The account the tool signs in to before drawing, on a real velandra-server (scripts/
// screenshot starts a throw-away one and seeds it).
struct ScreenshotAccount
{
    QString email;
    QString password;
    // Unlocks with it when given; otherwise the vault stays locked.
    std::optional<QString> master;
};

// Every service of the application, as start-up makes them, but keeping nothing: the
// session and the secure store live in memory, biometrics are never available.
class ScreenshotServices
{
public:
    ScreenshotServices(const QUrl &backendUrl, const QString &publishableKey);
    ~ScreenshotServices();

    ThemePalette &palette() { return *m_palette; }
    Navigator &navigator() { return *m_navigator; }

    // Signs in, loads the salt and, with a master password, unlocks and warms the keys.
    QCoro::Task<void> signIn(ScreenshotAccount account);
    void publish();

private:
    MemorySessionStore m_sessions;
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
};
