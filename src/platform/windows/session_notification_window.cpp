/*
 * Runs a callback when Windows reports a session lock or a coming suspend, using a window that is
 * never shown. The constructor hands the address of m_onUserAway to the window, and windowProc
 * stores it and calls through it, so the object must not move while the window exists. The
 * creating thread has to run a message loop, and the object must be destroyed on that same thread.
 */
#include "platform/windows/session_notification_window.h"

#include <windows.h>
#include <wtsapi32.h>

namespace {

const wchar_t className[] = L"VelandraSessionNotifications";

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before this one find a null pointer, hence the check below.
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (meansUserAway(message, static_cast<std::uintptr_t>(wParam))) {
        if (auto *onUserAway = reinterpret_cast<std::function<void()> *>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            (*onUserAway)();
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

bool meansUserAway(unsigned message, std::uintptr_t wParam)
{
    return (message == WM_WTSSESSION_CHANGE && wParam == WTS_SESSION_LOCK)
        || (message == WM_POWERBROADCAST && wParam == PBT_APMSUSPEND);
}

SessionNotificationWindow::SessionNotificationWindow(std::function<void()> onUserAway)
    : m_onUserAway(std::move(onUserAway))
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = className;
    // A second monitor finds the class registered already; that is fine.
    RegisterClassExW(&windowClass);
    // An ordinary top-level window, since a message-only window would not receive the power
    // broadcast.
    HWND window
        = CreateWindowExW(0, className, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, instance, &m_onUserAway);
    m_window = window;
    // If registration fails the window stays, and suspend messages still reach it.
    m_listening = window && WTSRegisterSessionNotification(window, NOTIFY_FOR_THIS_SESSION);
}

SessionNotificationWindow::~SessionNotificationWindow()
{
    if (!m_window)
        return;
    HWND window = static_cast<HWND>(m_window);
    if (m_listening)
        WTSUnRegisterSessionNotification(window);
    DestroyWindow(window);
}
