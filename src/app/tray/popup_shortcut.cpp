/*
 * Claims one global shortcut, swaps it on request from the settings and stores the choice. start()
 * and change() both finish by calling report(), which sends the shortcut, whether it is held and
 * any problem to the TrayWindowNotifier. m_current is replaced only by a readable stored value or
 * by a choice the desktop accepted, so it can name a shortcut that is not held; m_claimed tells
 * the two cases apart.
 */
#include "app/tray/popup_shortcut.h"

#include "app/shell/failure_log.h"
#include "app/state/tray_window_notifier.h"
#include "platform/global_shortcut.h"
#include "platform/secure_storage_service.h"

#include <QPointer>

namespace {

const QString kUnsupported = QStringLiteral("Questa sessione non permette scorciatoie globali: assegna il comando "
                                            "«velandra --popup» a una scorciatoia nelle impostazioni della tastiera.");
const QString kTaken = QStringLiteral("Combinazione già usata da un'altra applicazione.");
const QString kNotACombination
    = QStringLiteral("Usa Ctrl, Alt o il tasto Windows con una lettera, una cifra o un tasto F.");

bool isUsableKey(int key)
{
    return (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)
        || (key >= Qt::Key_F1 && key <= Qt::Key_F24) || key == Qt::Key_Space;
}

// Function keys stand alone; every other key needs a modifier that typing does not use.
bool isCombination(int key, Qt::KeyboardModifiers modifiers)
{
    if (!isUsableKey(key))
        return false;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return true;
    // Shift alone does not count: Shift+A is refused, Ctrl+Shift+A passes.
    return modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

} // namespace

PopupShortcut::PopupShortcut(std::unique_ptr<GlobalShortcut> shortcut, std::unique_ptr<SecureStorageService> store,
    TrayWindowNotifier &trayWindow, QObject *parent)
    : QObject(parent)
    , m_shortcut(std::move(shortcut))
    , m_store(std::move(store))
    , m_trayWindow(trayWindow)
{
    connect(m_shortcut.get(), &GlobalShortcut::activated, this, &PopupShortcut::activated);
    connect(&m_trayWindow, &TrayWindowNotifier::popupShortcutChangeRequested, this,
        [this](int key, int modifiers) { (void)change(key, modifiers); });
}

PopupShortcut::~PopupShortcut() = default;

void PopupShortcut::report(const QString &problem)
{
    QString shown = problem;
    // A caller may leave the problem out: while nothing is held, the reason is filled in here, so
    // the settings never show an unclaimed shortcut without one.
    if (!m_claimed && shown.isEmpty())
        shown = m_shortcut->supported() ? kTaken : kUnsupported;
    m_trayWindow.reportPopupShortcut(m_current.toString(QKeySequence::NativeText), m_claimed, shown);
}

QCoro::Task<void> PopupShortcut::start()
{
    QPointer<PopupShortcut> self(this);
    std::optional<QString> stored;
    try {
        stored = co_await m_store->read(storeKey);
    } catch (const std::exception &error) {
        logFailure("Scorciatoia del popup non leggibile", error);
    }
    if (!self)
        co_return;
    if (stored) {
        const QKeySequence chosen = QKeySequence::fromString(*stored, QKeySequence::PortableText);
        // A sequence can hold several combinations or none; "Ctrl+K, Ctrl+C" counts 2 and an empty
        // text 0, and both leave the default in place. So does a failed read.
        if (chosen.count() == 1)
            m_current = chosen;
    }
    m_claimed = m_shortcut->setShortcut(m_current);
    report();
}

QCoro::Task<void> PopupShortcut::change(int key, int modifiers)
{
    // Digits on the keypad carry an extra modifier; dropping it makes Ctrl with keypad 5 the same
    // choice as Ctrl+5.
    const auto keyboardModifiers = Qt::KeyboardModifiers(modifiers) & ~Qt::KeypadModifier;
    if (!isCombination(key, keyboardModifiers)) {
        report(kNotACombination);
        co_return;
    }
    const QKeySequence chosen(QKeyCombination(keyboardModifiers, Qt::Key(key)));
    // Tested before claiming, so the user reads that the session lacks global shortcuts and not
    // that the combination is taken.
    if (!m_shortcut->supported()) {
        report();
        co_return;
    }
    if (!m_shortcut->setShortcut(chosen)) {
        // Keep the one that worked.
        m_claimed = m_shortcut->setShortcut(m_current);
        report(kTaken);
        co_return;
    }
    m_current = chosen;
    m_claimed = true;
    // Reported before the write, so the settings need not wait for the store. No member is used
    // after the co_await, which is why there is no QPointer here as in start().
    report();
    try {
        co_await m_store->write(storeKey, chosen.toString(QKeySequence::PortableText));
    } catch (const std::exception &error) {
        // Claimed for this run; the next start falls back to the one stored before.
        logFailure("Scorciatoia del popup non salvata", error);
    }
}
