/*
 * Turns the callback of a hidden notification window into the sessionLocking signal; if the window
 * cannot listen, the monitor is still created and a warning is logged.
 */
#include "core/logging/log_categories.h"
#include "platform/session_lock_monitor.h"
#include "platform/windows/session_notification_window.h"

namespace {

class WindowsSessionLockMonitor final : public SessionLockMonitor
{
public:
    WindowsSessionLockMonitor()
    {
        if (!m_window.isListening())
            qCWarning(lcPlatform) << "Notifiche di blocco della sessione non disponibili";
    }

private:
    // The callback captures this, so the window must not outlive the monitor; being a member
    // ensures it.
    SessionNotificationWindow m_window {[this] { emit sessionLocking(); }};
};

} // namespace

std::unique_ptr<SessionLockMonitor> createSessionLockMonitor()
{
    return std::make_unique<WindowsSessionLockMonitor>();
}
