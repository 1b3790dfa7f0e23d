#include "app/unlock/vault_lock.h"

#include "app/shell/failure_log.h"
#include "app/state/master_password_notifier.h"
#include "app/state/tray_window_notifier.h"
#include "core/async/next_emission.h"
#include "core/vault/iso_instant.h"
#include "platform/secure_storage_service.h"

#include <QPointer>

VaultLock::VaultLock(MasterPasswordNotifier &masterPassword, TrayWindowNotifier &trayWindow,
    std::unique_ptr<SecureStorageService> store, std::shared_ptr<Scheduler> timers, std::function<qint64()> nowMicros,
    std::function<void()> reconnectRealtime, QObject *parent)
    : QObject(parent)
    , m_masterPassword(masterPassword)
    , m_trayWindow(trayWindow)
    , m_store(std::move(store))
    , m_timers(std::move(timers))
    , m_nowMicros(std::move(nowMicros))
    , m_reconnectRealtime(std::move(reconnectRealtime))
{
    // Showing the window or the compact popup again is a return to the foreground; going
    // into the tray changes nothing here.
    connect(&m_trayWindow, &TrayWindowNotifier::inTrayChanged, this, [this] {
        if (!m_trayWindow.inTray())
            restoreForeground();
    });
}

VaultLock::~VaultLock()
{
    m_idleTimer.cancel();
}

void VaultLock::start()
{
    restartIdleTimer();
    (void)checkPersistedBackground();
}

void VaultLock::setIdleTimeout(std::chrono::seconds timeout)
{
    if (timeout == m_idleTimeout)
        return;
    m_idleTimeout = timeout;
    // In the background the timer waits for the return, which starts it again.
    if (!m_backgroundedAt)
        restartIdleTimer();
}

void VaultLock::userInput()
{
    restartIdleTimer();
}

void VaultLock::lifecycleChanged(AppLifecycle state)
{
    switch (state) {
    case AppLifecycle::Detached:
        (void)lock();
        return;
    case AppLifecycle::Resumed:
        returnFromBackground();
        return;
    case AppLifecycle::Inactive:
        return;
    case AppLifecycle::Hidden:
    case AppLifecycle::Paused:
        enterBackground();
        return;
    }
}

void VaultLock::sessionLocking()
{
    (void)lock(TrayRule::Ignore);
}

QCoro::Task<void> VaultLock::lock(TrayRule rule)
{
    if (!m_masterPassword.unlocked())
        co_return;
    if (rule == TrayRule::Respect && m_trayWindow.inTray() && !m_masterPassword.lockWhileInTray())
        co_return;
    emit lockRequested();
    co_await m_masterPassword.lockAsConfigured();
}

void VaultLock::restartIdleTimer()
{
    m_idleTimer.cancel();
    m_idleTimer = m_timers->schedule(m_idleTimeout, [this] { (void)lock(); });
}

void VaultLock::enterBackground()
{
    if (m_trayWindow.inTray())
        return;
    // A second hidden or paused event keeps the first time.
    if (!m_backgroundedAt) {
        m_backgroundedAt = m_nowMicros();
        // The write may outlive this object; the store stays with it.
        (void)[](std::shared_ptr<SecureStorageService> store, QString text)->QCoro::Task<void>
        {
            try {
                co_await store->write(backgroundedAtKey, text);
            } catch (const std::exception &error) {
                logFailure("Ora di passaggio in background non salvata", error);
            }
        }
        (m_store, formatLocalIsoInstant(*m_backgroundedAt));
    }
    m_idleTimer.cancel();
}

void VaultLock::returnFromBackground()
{
    if (m_trayWindow.inTray())
        return;
    const std::optional<qint64> since = std::exchange(m_backgroundedAt, std::nullopt);
    (void)[](std::shared_ptr<SecureStorageService> store)->QCoro::Task<void>
    {
        try {
            co_await store->deleteKey(backgroundedAtKey);
        } catch (const std::exception &error) {
            logFailure("Ora di passaggio in background non eliminata", error);
        }
    }
    (m_store);
    if (since && m_nowMicros() - *since >= backgroundThreshold.count())
        (void)lock();
    restoreForeground();
}

void VaultLock::restoreForeground()
{
    m_reconnectRealtime();
    restartIdleTimer();
}

QCoro::Task<void> VaultLock::checkPersistedBackground()
{
    const QPointer<VaultLock> alive(this);
    const std::shared_ptr<SecureStorageService> store = m_store;
    std::optional<QString> stored;
    try {
        stored = co_await store->read(backgroundedAtKey);
        // A time this process wrote meanwhile (it went to the background right after
        // start) is its own, and stays.
        if (!alive || alive->m_backgroundedAt)
            co_return;
        co_await store->deleteKey(backgroundedAtKey);
    } catch (const std::exception &error) {
        logFailure("Ora di passaggio in background non letta", error);
        co_return;
    }
    if (!alive || !stored)
        co_return;
    // A text that is no time is treated as no time in the background.
    const std::optional<qint64> since = parseIsoInstant(*stored);
    if (since && m_nowMicros() - *since >= backgroundThreshold.count())
        co_await lockOnceNotifierLoaded();
}

QCoro::Task<void> VaultLock::lockOnceNotifierLoaded()
{
    // The decision needs the two lock preferences, which the notifier reads at start.
    const QPointer<VaultLock> alive(this);
    while (!m_masterPassword.isLoaded()) {
        co_await nextEmission(&m_masterPassword, &MasterPasswordNotifier::changed);
        if (!alive)
            co_return;
    }
    co_await lock();
}
