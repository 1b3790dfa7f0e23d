#pragma once

#include <cstdint>
#include <functional>

// Whether a window message says the user went away: the session was locked
// (WM_WTSSESSION_CHANGE with WTS_SESSION_LOCK) or the machine is suspending
// (WM_POWERBROADCAST with PBT_APMSUSPEND).
bool meansUserAway(unsigned message, std::uintptr_t wParam);

// A hidden top-level window of its own that registers for session-change notifications
// and receives the power broadcasts (which message-only windows do not get). Its messages
// arrive through the thread's message loop, which on the interface thread is Qt's.
class SessionNotificationWindow
{
public:
    explicit SessionNotificationWindow(std::function<void()> onUserAway);
    ~SessionNotificationWindow();
    SessionNotificationWindow(const SessionNotificationWindow &) = delete;
    SessionNotificationWindow &operator=(const SessionNotificationWindow &) = delete;

    // False when the window or the registration failed; the lock then relies on the idle
    // timer alone.
    bool isListening() const { return m_listening; }

private:
    void *m_window = nullptr;
    bool m_listening = false;
    std::function<void()> m_onUserAway;
};
