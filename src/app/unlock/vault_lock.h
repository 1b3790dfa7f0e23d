#pragma once

#include "platform/scheduler.h"

#include <QCoroTask>
#include <QMetaType>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class MasterPasswordNotifier;
class SecureStorageService;
class TrayWindowNotifier;

// Where the application stands towards the user, in the platform-neutral terms the lock
// rules are written in (DesktopLifecycle maps Qt's application and window states on them).
enum class AppLifecycle {
    Resumed, // back in front of the user
    Inactive, // still shown, without the focus
    Hidden, // not shown, and not in the tray
    Paused, // suspended by the system
    Detached, // the process is ending
};
Q_DECLARE_METATYPE(AppLifecycle)

// Locks the vault by itself: 300 seconds (or the time the user chose) after the last input, on coming back after 60
// seconds or more in the background (also across a restart, through the secure store),
// when the process ends and when the operating system locks the session or suspends.
// Locking drops the master password through the notifier: a soft lock with biometric
// unlock on (the stored copy stays), otherwise the stored copy is deleted too.
//
// Hidden to the tray is not the background: no time is recorded, and the idle timer runs
// on; when it fires there, the vault locks only with the lock-in-tray preference. The tray
// sets inTray before it hides the window, so the hide is never taken for the background.
class VaultLock : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds defaultIdleTimeout {300};
    static constexpr std::chrono::microseconds backgroundThreshold {60'000'000};
    static inline const QString backgroundedAtKey = QStringLiteral("VAULT_LOCK_BACKGROUNDED_AT");

    // nowMicros is the wall clock (microseconds since 1970); reconnectRealtime opens the
    // live row stream again after a pause.
    VaultLock(MasterPasswordNotifier &masterPassword, TrayWindowNotifier &trayWindow,
        std::unique_ptr<SecureStorageService> store, std::shared_ptr<Scheduler> timers,
        std::function<qint64()> nowMicros, std::function<void()> reconnectRealtime, QObject *parent = nullptr);
    ~VaultLock() override;

    // Starts the idle timer and looks at a background time an earlier process left.
    void start();

    std::chrono::seconds idleTimeout() const { return m_idleTimeout; }
    // A new limit counts from now: the user who chose it is here.
    void setIdleTimeout(std::chrono::seconds timeout);

public slots:
    // A pointer press, wheel turn or key: the user is here.
    void userInput();
    void lifecycleChanged(AppLifecycle state);
    // The operating system locked the session or is suspending: the user is away, so the
    // vault locks whatever the tray preference says.
    void sessionLocking();

signals:
    // A lock rule fired and the vault was unlocked (for the log and the tests).
    void lockRequested();

private:
    enum class TrayRule { Respect, Ignore };

    QCoro::Task<void> lock(TrayRule rule = TrayRule::Respect);
    void restartIdleTimer();
    void enterBackground();
    void returnFromBackground();
    void restoreForeground();
    QCoro::Task<void> checkPersistedBackground();
    QCoro::Task<void> lockOnceNotifierLoaded();

    MasterPasswordNotifier &m_masterPassword;
    TrayWindowNotifier &m_trayWindow;
    std::shared_ptr<SecureStorageService> m_store;
    std::shared_ptr<Scheduler> m_timers;
    std::function<qint64()> m_nowMicros;
    std::function<void()> m_reconnectRealtime;
    ScheduledCall m_idleTimer;
    std::optional<qint64> m_backgroundedAt;
    std::chrono::seconds m_idleTimeout = defaultIdleTimeout;
};
