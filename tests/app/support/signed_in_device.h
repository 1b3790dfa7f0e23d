#pragma once

#include "../../support/manual_scheduler.h"
#include "app/browser/browser_pairings.h"
#include "app/browser/browser_prompts.h"
#include "app/shell/app_services.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/state/account_change_guard.h"
#include "app/state/breach_check_cache.h"
#include "app/state/icon_preferences_notifier.h"
#include "app/state/master_password_notifier.h"
#include "app/state/master_password_storage.h"
#include "app/state/salt_notifier.h"
#include "app/state/secure_session_storage.h"
#include "app/state/timeout_preferences.h"
#include "app/state/tray_window_notifier.h"
#include "app/unlock/stale_key_sweep.h"
#include "app/update/update_flow.h"
#include "fake_biometric_service.h"
#include "platform/secure_storage_service.h"
#include "server_account.h"

// The device as the application builds it at start, over one account's client: the real
// keyring, the salt and master-password state, the process-wide account guard, and the
// navigator and notices the screens speak to.
struct SignedInDevice
{
    // `through`: another address of the server (a proxy in front of it); `sessions`: the
    // session kept by an earlier start; `copies`: where the device keeps its vault copies.
    explicit SignedInDevice(const QUrl &through = {},
        std::unique_ptr<SessionStorage> sessions = std::make_unique<MemorySessionStorage>(), const QString &copies = {})
        : account(std::move(sessions), through, copies)
    { }

    ServerAccount account;
    BreachCheckCache breaches {nullptr};
    TrayWindowNotifier tray {nullptr};
    FakeBiometricService biometric;
    MasterPasswordNotifier masterPassword {breaches,
        std::make_unique<MasterPasswordStorage>(createStorageService(), currentUserIdOf(account.client.auth())),
        [this] { return account.supa.hasLegacyRecords(); }};
    SaltNotifier salt {account.client};
    IconPreferencesNotifier iconPreferences {createStorageService()};
    TimeoutPreferences timeouts {createStorageService()};
    AccountChangeGuard guard {masterPassword, [this] { return salt.reload(); }};
    Navigator navigator {nullptr};
    Notices notices {nullptr};
    ManualScheduler time;
    UpdateFlow updates {nullptr}; // finds nothing: the window's update dialogs stay shut
    BrowserPrompts browserPrompts {nullptr};
    BrowserPairings browserPairings {createStorageService()};
    StaleKeySweep keySweep {account.client, masterPassword, salt};

    AppServices services()
    {
        AppServices services;
        services.backend = &account.client;
        services.masterPassword = &masterPassword;
        services.salt = &salt;
        services.trayWindow = &tray;
        services.breaches = &breaches;
        services.iconPreferences = &iconPreferences;
        services.timeouts = &timeouts;
        services.biometric = &biometric;
        services.accountChange = &guard;
        services.navigator = &navigator;
        services.notices = &notices;
        services.timers = &time;
        services.updates = &updates;
        services.browserPrompts = &browserPrompts;
        services.browserPairings = &browserPairings;
        services.keySweep = &keySweep;
        return services;
    }

    // A registered user with the vault open: salt loaded, master password held.
    void registerAndUnlock(const QString &master)
    {
        account.register_();
        runTask(salt.reload());
        runTask(masterPassword.setMasterPassword(master));
    }
};
