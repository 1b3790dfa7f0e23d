/*
 * Builds the services of a run in two stages and gathers plain pointers to them in one AppServices
 * value. The constructor makes the backend client and the parts that need no stored values;
 * makeStoredState() adds those that take a handle on the secure store and those built on top of
 * them, and publish() hands over the set. The pointers own nothing: the members behind them do, so
 * they are valid only as long as this object lives.
 */
#include "app/shell/owned_services.h"

#include "app/browser/browser_pairings.h"
#include "app/browser/browser_prompts.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/state/account_change_guard.h"
#include "app/state/autostart_notifier.h"
#include "app/state/breach_check_cache.h"
#include "app/state/generator_settings_store.h"
#include "app/state/icon_preferences_notifier.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/state/saved_accounts_notifier.h"
#include "app/state/saved_accounts_storage.h"
#include "app/state/secure_session_storage.h"
#include "app/state/theme_notifier.h"
#include "app/state/timeout_preferences.h"
#include "app/state/tray_window_notifier.h"
#include "app/ui/theme_palette.h"
#include "app/unlock/stale_key_sweep.h"
#include "app/update/update_flow.h"
#include "app/vault/offline_sync.h"
#include "app/vault/trash_purge.h"
#include "backend/client/backend_client.h"
#include "backend/supabase/supa_base.h"
#include "platform/autostart_service.h"
#include "platform/biometric_service.h"
#include "platform/scheduler.h"
#include "platform/secret_clipboard.h"
#include "platform/secure_storage_service.h"

// Members are initialised in the order the header declares them, whatever the order of this list.
// The device parts must stay declared before the backend client, which is given a reference to
// their session storage, and the client before the theme notifier, which is given the client.
OwnedServices::OwnedServices(const QUrl &backendUrl, const QString &publishableKey, DeviceParts device)
    : m_device(std::move(device))
    , m_backend(std::make_unique<BackendClient>(BackendEndpoints(backendUrl), publishableKey, *m_device.sessions))
    , m_palette(std::make_unique<ThemePalette>(nullptr))
    , m_theme(std::make_unique<ThemeNotifier>(*m_backend))
    , m_breaches(std::make_unique<BreachCheckCache>(nullptr))
    , m_trayWindow(std::make_unique<TrayWindowNotifier>(nullptr))
    , m_navigator(std::make_unique<Navigator>(nullptr))
    , m_notices(std::make_unique<Notices>(nullptr))
    , m_timers(eventLoopScheduler())
    , m_updates(std::make_unique<UpdateFlow>(UpdateFlowParts::forThisProcess(), nullptr))
    , m_browserPrompts(std::make_unique<BrowserPrompts>(nullptr))
{
    // Every user's vault is kept on this device too, to open it while the backend is away.
    m_backend->localCopies().setFolder(LocalCopies::defaultFolder());
    m_services.backend = m_backend.get();
    m_services.navigator = m_navigator.get();
    m_services.notices = m_notices.get();
    m_services.palette = m_palette.get();
    m_services.theme = m_theme.get();
    m_services.trayWindow = m_trayWindow.get();
    m_services.breaches = m_breaches.get();
    m_services.biometric = m_device.biometric.get();
    // The clipboard is reached through a function and is not owned here, unlike the services
    // around it.
    m_services.clipboard = &secretClipboard();
    m_services.timers = m_timers.get();
    m_services.updates = m_updates.get();
    m_services.browserPrompts = m_browserPrompts.get();
}

// Defined here because the header only forward-declares many of the types, and a unique_ptr needs
// the full type to delete its object.
OwnedServices::~OwnedServices() = default;

// To be called once, after the constructor. The order inside matters: the master password and salt
// notifiers are dereferenced by the services made after them.
void OwnedServices::makeStoredState()
{
    BackendClient &backend = *m_backend;
    const auto &store = m_device.secureStore;
    m_masterPassword = std::make_unique<MasterPasswordNotifier>(*m_breaches,
        std::make_unique<MasterPasswordStorage>(store(), currentUserIdOf(backend.auth())),
        // The SupaBase lives in the function object, so the request never outlives it.
        [supaBase = SupaBase(backend)]() mutable { return supaBase.hasLegacyRecords(); });
    m_savedAccounts = std::make_unique<SavedAccountsNotifier>(backend, std::make_unique<SavedAccountsStorage>(store()));
    m_salt = std::make_unique<SaltNotifier>(backend);
    m_iconPreferences = std::make_unique<IconPreferencesNotifier>(store());
    // The pointer captured below is also the signal's sender, so the connection ends with the
    // object it points to.
    m_timeouts = std::make_unique<TimeoutPreferences>(store());
    // Copies from now on are cleared after the chosen time.
    QObject::connect(m_timeouts.get(), &TimeoutPreferences::changed, &secretClipboard(),
        [timeouts = m_timeouts.get()] { secretClipboard().setClearDelay(timeouts->clipboardClear()); });
    // This moves the autostart service out of the device parts, leaving a null pointer there; a
    // second call would pass that null on.
    m_autostart = std::make_unique<AutostartNotifier>(store(), std::move(m_device.autostart));
    // A named reference lets the callback capture the notifier itself rather than this object. The
    // notifier is declared before the guard, so it is destroyed after it.
    SaltNotifier &salt = *m_salt;
    m_accountChange = std::make_unique<AccountChangeGuard>(*m_masterPassword, [&salt] { return salt.reload(); });
    // The clock is passed as a function, so the time is read whenever the purge asks and not fixed
    // at start-up.
    m_trashPurge
        = std::make_unique<TrashPurge>(backend, *m_masterPassword, [] { return QDateTime::currentDateTimeUtc(); });
    // Like the trash purge, this gets no entry in the service set: it is only held here, for as
    // long as the run lasts.
    m_offlineSync = std::make_unique<OfflineSync>(backend, *m_masterPassword, *m_salt, *m_notices);
    // A copied secret leaves the clipboard with the lock, not only after its 30 seconds.
    QObject::connect(
        m_masterPassword.get(), &MasterPasswordNotifier::locked, &secretClipboard(), &SecretClipboard::clearSecretNow);

    m_services.masterPassword = m_masterPassword.get();
    m_services.salt = m_salt.get();
    m_services.savedAccounts = m_savedAccounts.get();
    m_services.iconPreferences = m_iconPreferences.get();
    m_services.timeouts = m_timeouts.get();
    m_services.autostart = m_autostart.get();
    m_services.accountChange = m_accountChange.get();
    m_keySweep = std::make_unique<StaleKeySweep>(backend, *m_masterPassword, *m_salt);
    m_services.keySweep = m_keySweep.get();

    m_browserPairings = std::make_unique<BrowserPairings>(store());
    m_browserPairings->load();
    m_services.browserPairings = m_browserPairings.get();

    m_generatorSettings = std::make_unique<GeneratorSettingsStore>(store());
    m_services.generatorSettings = m_generatorSettings.get();
}

void OwnedServices::publish() const
{
    // The names are joined into one message, so a failed start lists every gap at once. After the
    // constructor alone the stored-state pointers are not yet filled in, hence makeStoredState()
    // comes first.
    if (const QStringList missing = m_services.missing(); !missing.isEmpty())
        qFatal("Start-up did not make every service: %s", qPrintable(missing.join(u", ")));
    AppServices::publish(m_services);
}
