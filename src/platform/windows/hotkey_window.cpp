/*
 * Ties one hot key to a message-only window and turns its WM_HOTKEY messages into callbacks. The
 * constructor gives the window the callback's address, which the window procedure reads back from
 * the user data. Claiming a key first releases the one before.
 */
#include "platform/windows/hotkey_window.h"

#include <windows.h>

namespace {

const wchar_t className[] = L"VelandraHotKey";
constexpr int hotKeyId = 1;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Creation passes the pointer here, before any hot key exists; DefWindowProcW must still run
    // for creation to go on.
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == WM_HOTKEY && wParam == hotKeyId) {
        if (auto *onHotKey = reinterpret_cast<std::function<void()> *>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            (*onHotKey)();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

HotKeyWindow::HotKeyWindow(std::function<void()> onHotKey)
    : m_onHotKey(std::move(onHotKey))
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = className;
    // Fails harmlessly for a second window: the class is already registered and CreateWindowExW
    // finds it by name.
    RegisterClassExW(&windowClass);
    m_window = CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, &m_onHotKey);
}

HotKeyWindow::~HotKeyWindow()
{
    release();
    if (m_window)
        DestroyWindow(static_cast<HWND>(m_window));
}

bool HotKeyWindow::claim(unsigned modifiers, unsigned virtualKey)
{
    // The old key is given up even when the new claim then fails.
    release();
    if (!m_window)
        return false;
    // Held down, the key would otherwise repeat the shortcut.
    m_claimed = RegisterHotKey(static_cast<HWND>(m_window), hotKeyId, modifiers | MOD_NOREPEAT, virtualKey);
    return m_claimed;
}

void HotKeyWindow::release()
{
    if (m_claimed)
        UnregisterHotKey(static_cast<HWND>(m_window), hotKeyId);
    m_claimed = false;
}
