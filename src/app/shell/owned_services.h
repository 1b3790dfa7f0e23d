#pragma once

#include "app/shell/app_services.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class AutostartService;
class SecureStorageService;
class SessionStorage;
class OfflineSync;
class StaleKeySweep;
class TrashPurge;

// What differs between a run of the application and one of a tool: where the session and
// the secure-store values are kept, and the device's biometrics and autostart.
struct DeviceParts
{
    std::unique_ptr<SessionStorage> sessions;
    // A new handle on the secure store; every service keeps its own.
    std::function<std::unique_ptr<SecureStorageService>()> secureStore;
    std::unique_ptr<BiometricService> biometric;
    std::unique_ptr<AutostartService> autostart;
};

// Every long-lived service of a run, owned here until the run ends. The application and
// the screenshot tool both make theirs this way, so they publish the same full set.
//
// Made in two steps because of the secure store, which answers one read at a time: the
// constructor makes the backend client and what reads nothing from the store; once the
// client has read its kept session, makeStoredState() makes the services that read their
// stored values as they start, so the session read is not queued behind theirs.
class OwnedServices
{
public:
    OwnedServices(const QUrl &backendUrl, const QString &publishableKey, DeviceParts device);
    ~OwnedServices();

    OwnedServices(const OwnedServices &) = delete;
    OwnedServices &operator=(const OwnedServices &) = delete;

    void makeStoredState();

    // Complete once makeStoredState() has run.
    const AppServices &services() const { return m_services; }
    // The same timers as services().timers, for an owner that keeps them alive with it.
    const std::shared_ptr<Scheduler> &timers() const { return m_timers; }
    // Publishes them as the service context; a service left out stops the process here
    // rather than surfacing later as a screen quietly doing nothing.
    void publish() const;

private:
    DeviceParts m_device;
    std::unique_ptr<BackendClient> m_backend;
    std::unique_ptr<ThemePalette> m_palette;
    std::unique_ptr<ThemeNotifier> m_theme;
    std::unique_ptr<BreachCheckCache> m_breaches;
    std::unique_ptr<TrayWindowNotifier> m_trayWindow;
    std::unique_ptr<MasterPasswordNotifier> m_masterPassword;
    std::unique_ptr<SavedAccountsNotifier> m_savedAccounts;
    std::unique_ptr<SaltNotifier> m_salt;
    std::unique_ptr<IconPreferencesNotifier> m_iconPreferences;
    std::unique_ptr<TimeoutPreferences> m_timeouts;
    std::unique_ptr<AutostartNotifier> m_autostart;
    std::unique_ptr<AccountChangeGuard> m_accountChange;
    std::unique_ptr<TrashPurge> m_trashPurge;
    std::unique_ptr<StaleKeySweep> m_keySweep;
    std::unique_ptr<OfflineSync> m_offlineSync;
    std::unique_ptr<Navigator> m_navigator;
    std::unique_ptr<Notices> m_notices;
    std::shared_ptr<Scheduler> m_timers;
    std::unique_ptr<UpdateFlow> m_updates;
    std::unique_ptr<BrowserPrompts> m_browserPrompts;
    std::unique_ptr<BrowserPairings> m_browserPairings;
    std::unique_ptr<GeneratorSettingsStore> m_generatorSettings;
    AppServices m_services;
};
