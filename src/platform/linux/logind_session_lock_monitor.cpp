/*
 * Turns D-Bus signals for suspend, screensaver start and session lock into one sessionLocking
 * signal. The constructor subscribes at once to what has a known address; Session.Lock has to wait
 * until logind answers, asynchronously, which object path is this process's session. Either way
 * sessionResolved is emitted from the event loop, after the constructor has returned, so a caller
 * can connect to it first.
 */
#include "platform/linux/logind_session_lock_monitor.h"

#include "core/logging/log_categories.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
const QString logind = QStringLiteral("org.freedesktop.login1");
const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString logindManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString logindSession = QStringLiteral("org.freedesktop.login1.Session");
const QString activeChanged = QStringLiteral("ActiveChanged");
} // namespace

LogindSessionLockMonitor::LogindSessionLockMonitor(
    QDBusConnection systemBus, QDBusConnection sessionBus, QObject *parent)
    : SessionLockMonitor(parent)
    , m_systemBus(std::move(systemBus))
    , m_sessionBus(std::move(sessionBus))
{
    if (m_systemBus.isConnected()) {
        m_systemBus.connect(
            logind, logindPath, logindManager, QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
        // The sleep subscription above does not depend on this answer, so suspends are still
        // reported when no session is found.
        resolveOwnSession();
    } else {
        // Queued, so whoever made the monitor is listening by then.
        QMetaObject::invokeMethod(
            this, [this] { emit sessionResolved(false); }, Qt::QueuedConnection);
    }
    // Any path: KDE sends from /ScreenSaver and /org/freedesktop/ScreenSaver, GNOME from
    // /org/gnome/ScreenSaver. The session bus is the user's own.
    if (m_sessionBus.isConnected()) {
        // Both interfaces are followed on every path, so one lock announced from two paths emits
        // sessionLocking twice; receivers must accept repeats.
        for (const QString &interface :
            {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("org.gnome.ScreenSaver")})
            m_sessionBus.connect(
                QString(), QString(), interface, activeChanged, this, SLOT(onScreenSaverActiveChanged(bool)));
    }
}

void LogindSessionLockMonitor::resolveOwnSession()
{
    // "auto" is the caller's session, or the user's display session for a process started
    // outside one (a user service).
    QDBusMessage call = QDBusMessage::createMethodCall(logind, logindPath, logindManager, QStringLiteral("GetSession"));
    call << QStringLiteral("auto");
    auto *watcher = new QDBusPendingCallWatcher(m_systemBus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        // Deferred, because the watcher is still emitting the signal this lambda handles.
        finished->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *finished;
        if (reply.isError()) {
            qCDebug(lcPlatform).noquote() << "Sessione di logind non trovata: " + reply.error().message();
            emit sessionResolved(false);
            return;
        }
        // Bound to the one session path, so a lock of another session is not reported. Connecting
        // comes before the emit, so a listener told true can count on the subscription having been
        // requested.
        m_systemBus.connect(
            logind, reply.value().path(), logindSession, QStringLiteral("Lock"), this, SLOT(onSessionLock()));
        emit sessionResolved(true);
    });
}

void LogindSessionLockMonitor::onPrepareForSleep(bool starting)
{
    // The same signal says false on waking up.
    if (starting)
        emit sessionLocking();
}

void LogindSessionLockMonitor::onScreenSaverActiveChanged(bool active)
{
    // False arrives when the screensaver ends, which is no reason to lock.
    if (active)
        emit sessionLocking();
}

void LogindSessionLockMonitor::onSessionLock()
{
    emit sessionLocking();
}

std::unique_ptr<SessionLockMonitor> createSessionLockMonitor()
{
    return std::make_unique<LogindSessionLockMonitor>(QDBusConnection::systemBus(), QDBusConnection::sessionBus());
}
