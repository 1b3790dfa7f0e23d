#pragma once

#include <functional>

// Modifier bits of RegisterHotKey.
namespace HotKeyModifiers {
inline constexpr unsigned alt = 0x0001;
inline constexpr unsigned control = 0x0002;
inline constexpr unsigned shift = 0x0004;
inline constexpr unsigned win = 0x0008;
} // namespace HotKeyModifiers

// A hidden message-only window that owns one system-wide hot key (RegisterHotKey) and
// calls back when it is pressed. Its messages arrive through the thread's message loop,
// which on the interface thread is Qt's.
class HotKeyWindow
{
public:
    explicit HotKeyWindow(std::function<void()> onHotKey);
    ~HotKeyWindow();
    HotKeyWindow(const HotKeyWindow &) = delete;
    HotKeyWindow &operator=(const HotKeyWindow &) = delete;

    // Claims the key (a virtual-key code) with the modifiers, in place of the one before.
    // False when the window could not be made or another application holds the key.
    bool claim(unsigned modifiers, unsigned virtualKey);
    void release();

private:
    void *m_window = nullptr;
    bool m_claimed = false;
    std::function<void()> m_onHotKey;
};
