#include "core/logging/log_categories.h"
#include "platform/global_shortcut.h"
#include "platform/linux/portal_global_shortcut.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

namespace {

// X11 keysyms of the keys a shortcut may end in (latin letters as lower case).
std::optional<xcb_keysym_t> keysymOf(Qt::Key key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return xcb_keysym_t('a' + (key - Qt::Key_A));
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Space)
        return xcb_keysym_t(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return xcb_keysym_t(0xffbe + (key - Qt::Key_F1));
    return std::nullopt;
}

std::optional<xcb_keycode_t> keycodeOf(xcb_connection_t *connection, xcb_keysym_t keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
        xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr),
        &std::free);
    if (!mapping)
        return std::nullopt;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKeycode = mapping->keysyms_per_keycode;
    for (int code = 0; code < count; ++code) {
        for (int level = 0; level < perKeycode; ++level) {
            if (keysyms[code * perKeycode + level] == keysym)
                return xcb_keycode_t(setup->min_keycode + code);
        }
    }
    return std::nullopt;
}

uint16_t modifiersOf(Qt::KeyboardModifiers modifiers)
{
    uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// A grab matches the modifier state exactly, so Caps Lock and Num Lock (Mod2) each need
// a grab of their own for the shortcut to work whatever they are set to.
constexpr std::array<uint16_t, 4> kLockVariants {
    0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr uint16_t kRelevantModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

class X11GlobalShortcut final
    : public GlobalShortcut
    , public QAbstractNativeEventFilter
{
public:
    X11GlobalShortcut()
    {
        if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            m_connection = x11->connection();
        if (m_connection) {
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
            qGuiApp->installNativeEventFilter(this);
        }
    }

    ~X11GlobalShortcut() override
    {
        if (!m_connection)
            return;
        ungrab();
        qGuiApp->removeNativeEventFilter(this);
    }

    bool setShortcut(const QKeySequence &sequence) override
    {
        ungrab();
        if (!m_connection || sequence.count() != 1)
            return false;
        const QKeyCombination combination = sequence[0];
        const std::optional<xcb_keysym_t> keysym = keysymOf(combination.key());
        const std::optional<xcb_keycode_t> keycode = keysym ? keycodeOf(m_connection, *keysym) : std::nullopt;
        if (!keycode)
            return false;
        m_keycode = *keycode;
        m_modifiers = modifiersOf(combination.keyboardModifiers());
        // Set first, so a failure part-way releases the grabs already made.
        m_grabbed = true;
        for (uint16_t variant : kLockVariants) {
            const xcb_void_cookie_t cookie = xcb_grab_key_checked(
                m_connection, 1, m_root, m_modifiers | variant, m_keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
                std::free(error);
                // Another client holds it.
                ungrab();
                return false;
            }
        }
        return true;
    }

    bool supported() const override { return m_connection != nullptr; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (!m_grabbed || eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
            return false;
        const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event);
        if (press->detail != m_keycode || (press->state & kRelevantModifiers) != m_modifiers)
            return false;
        emit activated();
        return true;
    }

private:
    void ungrab()
    {
        if (!m_grabbed)
            return;
        for (uint16_t variant : kLockVariants)
            xcb_ungrab_key(m_connection, m_keycode, m_root, m_modifiers | variant);
        xcb_flush(m_connection);
        m_grabbed = false;
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_keycode_t m_keycode = 0;
    uint16_t m_modifiers = 0;
    bool m_grabbed = false;
};

// Sessions where nothing can claim keys: Wayland without the portal, offscreen.
class NoGlobalShortcut final : public GlobalShortcut
{
public:
    bool setShortcut(const QKeySequence &) override { return false; }
    bool supported() const override { return false; }
};

} // namespace

std::unique_ptr<GlobalShortcut> createGlobalShortcut()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return std::make_unique<X11GlobalShortcut>();
    // On Wayland only the desktop can grant keys, and only where it offers the portal.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        auto portal = std::make_unique<PortalGlobalShortcut>();
        if (portal->supported())
            return portal;
    }
    return std::make_unique<NoGlobalShortcut>();
}
