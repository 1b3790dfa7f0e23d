#pragma once

#include "../../support/manual_scheduler.h"
#include "../support/server_account.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/state/breach_check_cache.h"
#include "app/state/icon_preferences_notifier.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/state/secure_session_storage.h"
#include "app/state/timeout_preferences.h"
#include "app/update/update_flow.h"
#include "core/crypto/encryption_helper.h"
#include "platform/secret_clipboard.h"
#include "platform/secure_storage_service.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

inline const QString kVaultMaster = QStringLiteral("Abcdef1!x");

// One registered account, unlocked on a device as start-up builds it: the real server and
// keyring, the salt and master-password state, the navigation stack and notices, and the
// clipboard on a scheduler the test moves.
struct UnlockedVault
{
    ServerAccount account;
    BreachCheckCache breaches {nullptr};
    MasterPasswordNotifier masterPassword {breaches,
        std::make_unique<MasterPasswordStorage>(createStorageService(), currentUserIdOf(account.client.auth())),
        [this] { return account.supa.hasLegacyRecords(); }};
    std::unique_ptr<SaltNotifier> salt;
    IconPreferencesNotifier iconPreferences {createStorageService()};
    TimeoutPreferences timeouts {createStorageService()};
    Navigator navigator {nullptr};
    Notices notices {nullptr};
    std::shared_ptr<ManualScheduler> clock = std::make_shared<ManualScheduler>();
    SecretClipboard clipboard {QGuiApplication::clipboard(), clock};
    UpdateFlow updates {nullptr}; // finds nothing: the window's update dialogs stay shut

    UnlockedVault()
    {
        account.register_();
        salt = std::make_unique<SaltNotifier>(account.client);
        runTask(salt->loadSalt());
        // Waits only while the state is unloaded: once it is loaded the signal may not come again,
        // and the wait would use up its full 10 s.
        if (!masterPassword.isLoaded())
            QSignalSpy(&masterPassword, &MasterPasswordNotifier::changed).wait(10000);
        runTask(masterPassword.setMasterPassword(kVaultMaster));
        // Dereferences the salt, so loadSalt() must have finished first.
        EncryptionHelper::warmUpKeys(kVaultMaster, *salt->salt()).waitForFinished();
        navigator.replaceAll(QStringLiteral("PasswordListDesktop"), {}, Navigator::Instant);
    }

    AppServices services()
    {
        AppServices services;
        services.backend = &account.client;
        services.navigator = &navigator;
        services.notices = &notices;
        services.masterPassword = &masterPassword;
        services.salt = salt.get();
        services.breaches = &breaches;
        services.iconPreferences = &iconPreferences;
        services.timeouts = &timeouts;
        services.clipboard = &clipboard;
        services.timers = clock.get(); // start-up always publishes the timers
        services.updates = &updates;
        return services;
    }

    Passwords entry(const QString &provider, const QString &category = QStringLiteral("Login"),
        const QString &notes = QStringLiteral("Nessuna nota"))
    {
        return Passwords {std::nullopt, QStringLiteral("anna"), provider, QStringLiteral("s3cret!Pass"), notes,
            category, std::nullopt};
    }
    void add(const Passwords &entry) { runTask(account.supa.insertPassword(entry, kVaultMaster, *salt->salt())); }
};

// Runs the event loop until the condition holds (a stream delivery, a save), at most 20 s.
template<typename Condition> bool eventually(Condition condition)
{
    // Returns true as soon as the condition holds and false on timeout, so callers must check the
    // result.
    return QTest::qWaitFor(condition, 20000);
}
