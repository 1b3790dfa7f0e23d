/*
 * Turns a QKeySequence into one system-wide hot key. Qt's key and modifiers are translated into a
 * virtual-key code and a modifier mask, HotKeyWindow claims the pair, and its callback emits
 * activated().
 */
#include "platform/global_shortcut.h"
#include "platform/windows/hotkey_window.h"

#include <optional>

namespace {

// Virtual-key codes of the keys a shortcut may end in.
std::optional<unsigned> virtualKeyOf(Qt::Key key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Space)
        return unsigned(key); // the same codes
    // Relies on F1 to F24 being consecutive in both numberings: F5 is 4 past F1, so it gives 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70u + unsigned(key - Qt::Key_F1); // VK_F1 onwards
    return std::nullopt;
}

unsigned modifiersOf(Qt::KeyboardModifiers modifiers)
{
    unsigned mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= HotKeyModifiers::shift;
    if (modifiers & Qt::ControlModifier)
        mask |= HotKeyModifiers::control;
    if (modifiers & Qt::AltModifier)
        mask |= HotKeyModifiers::alt;
    if (modifiers & Qt::MetaModifier)
        mask |= HotKeyModifiers::win;
    return mask;
}

class WindowsGlobalShortcut final : public GlobalShortcut
{
public:
    bool setShortcut(const QKeySequence &sequence) override
    {
        // Released before the checks, so a refused sequence also ends the previous claim.
        m_window.release();
        // An empty sequence counts 0 and a chord of several strokes 2 or more; both are refused.
        if (sequence.count() != 1)
            return false;
        const QKeyCombination combination = sequence[0];
        const std::optional<unsigned> key = virtualKeyOf(combination.key());
        return key && m_window.claim(modifiersOf(combination.keyboardModifiers()), *key);
    }

    bool supported() const override { return true; }

private:
    HotKeyWindow m_window {[this] { emit activated(); }};
};

} // namespace

std::unique_ptr<GlobalShortcut> createGlobalShortcut()
{
    return std::make_unique<WindowsGlobalShortcut>();
}
