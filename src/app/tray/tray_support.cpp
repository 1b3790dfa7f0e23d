#include "app/tray/tray_support.h"

#include "app/state/master_password_notifier.h"
#include "app/state/tray_window_notifier.h"
#include "app/tray/compact_placement.h"
#include "app/tray/scheduled_wait.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QWindow>

namespace {

// .ico on Windows, where the notification area picks the size it needs from the file.
#ifdef Q_OS_WIN
const QString kLockedIcon = QStringLiteral(":/tray/tray_locked.ico");
const QString kUnlockedIcon = QStringLiteral(":/tray/tray_unlocked.ico");
#else
const QString kLockedIcon = QStringLiteral(":/tray/tray_locked.svg");
const QString kUnlockedIcon = QStringLiteral(":/tray/tray_unlocked.svg");
#endif

QScreen *screenAt(const QPoint &point)
{
    QScreen *screen = QGuiApplication::screenAt(point);
    return screen ? screen : QGuiApplication::primaryScreen();
}

QRect workAreaOf(QScreen *screen)
{
    return screen ? screen->availableGeometry() : QRect();
}

// Above the other windows, out of the taskbar, without a title bar, not resizable.
constexpr Qt::WindowFlags kPopupFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

bool headlessPlatform()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

} // namespace

TraySupport::TraySupport(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
    , m_window(&m_parts.window)
    , m_popup(&m_parts.popup)
    , m_icon(std::make_unique<QSystemTrayIcon>())
    , m_menu(std::make_unique<QMenu>())
{
    if (!m_parts.trayAvailable)
        m_parts.trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    if (!m_parts.quit)
        m_parts.quit = [] { QCoreApplication::exit(0); };
    m_clicks = std::make_unique<TrayClickMachine>(*m_parts.timers,
        TrayClickMachine::Actions {
            [this] { return m_compactShowing; },
            [this] { return showCompactPopup(); },
            [this]() -> QCoro::Task<void> {
                dismissCompactPopup();
                co_return;
            },
            [this] { return showFullWindow(); },
        });
}

TraySupport::~TraySupport()
{
    if (m_window)
        m_window->removeEventFilter(this);
    if (m_popup)
        m_popup->removeEventFilter(this);
}

void TraySupport::init()
{
    if (m_initialized)
        return;
    m_initialized = true;
    // The window's close button hides it; the process lives on in the tray.
    m_window->installEventFilter(this);
    m_popup->installEventFilter(this);
    m_popup->setFlags(m_popup->flags() | kPopupFlags);
    m_popup->setMinimumSize(CompactPlacement::popupSize);
    m_popup->setMaximumSize(CompactPlacement::popupSize);
    connect(m_popup, &QWindow::activeChanged, this, &TraySupport::onPopupActiveChanged);
    // A hidden window is not a closed one: only "Esci" or a close without a tray ends it.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    setMenu();
    connect(m_icon.get(), &QSystemTrayIcon::activated, this, &TraySupport::onActivated);
    connect(&m_parts.masterPassword, &MasterPasswordNotifier::changed, this, &TraySupport::updateIcon);
    // The popup's own controls ask through the shared notifier.
    connect(&m_parts.trayWindow, &TrayWindowNotifier::fullWindowRequested, this, [this] { (void)showFullWindow(); });
    connect(&m_parts.trayWindow, &TrayWindowNotifier::compactDismissRequested, this, &TraySupport::dismissCompactPopup);
    updateIcon();
    // Shown also while no tray is there yet: at desktop sign-in the tray often appears
    // after the autostarted application, and the icon then joins it. Headless platforms
    // (tests, tools) have no tray ever, and Qt only warns there.
    if (!headlessPlatform())
        m_icon->show();
}

void TraySupport::setMenu()
{
    QAction *open = m_menu->addAction(QStringLiteral("Apri Velandra"));
    connect(open, &QAction::triggered, this, [this] { (void)showFullWindow(); });
    // Offered while there is something to lock (updateIcon follows the lock state).
    m_lockAction = m_menu->addAction(QStringLiteral("Blocca ora"));
    connect(m_lockAction, &QAction::triggered, &m_parts.masterPassword, &MasterPasswordNotifier::lockNow);
    m_menu->addSeparator();
    QAction *quit = m_menu->addAction(QStringLiteral("Esci"));
    connect(quit, &QAction::triggered, this, [this] { m_parts.quit(); });
    m_icon->setContextMenu(m_menu.get());
}

void TraySupport::updateIcon()
{
    if (m_lockAction)
        m_lockAction->setEnabled(m_parts.masterPassword.unlocked());
    const QString &file = m_parts.masterPassword.unlocked() ? kUnlockedIcon : kLockedIcon;
    if (file == m_iconFile)
        return;
    m_iconFile = file;
    m_icon->setIcon(QIcon(file));
    // The pointer resting on the icon says what the padlock shows.
    m_icon->setToolTip(m_parts.masterPassword.unlocked() ? QStringLiteral("Velandra: vault sbloccato")
                                                         : QStringLiteral("Velandra: vault bloccato"));
}

void TraySupport::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    // Qt reports the second press of a double click as DoubleClick instead of Trigger; the
    // click machine tells the two apart by its own window. The menu opens by itself.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        m_clicks->press();
}

QCoro::Task<void> TraySupport::ensureRestoredFromMinimized()
{
    QPointer<TraySupport> self(this);
    if (!m_window || !m_window->windowStates().testFlag(Qt::WindowMinimized))
        co_return;
    m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMinimized);
    // The window manager takes its time; give up quietly after a second.
    for (int tries = 0; tries < restorePollTries; ++tries) {
        if (!self || !m_window || !m_window->windowStates().testFlag(Qt::WindowMinimized))
            co_return;
        co_await waitFor(*m_parts.timers, restorePollInterval);
    }
}

QPoint TraySupport::computeCompactPosition() const
{
    const QRect iconBounds = m_icon->geometry();
    const QPoint placed = CompactPlacement::computeCompactPosition(iconBounds, workAreaOf(screenAt(QCursor::pos())));
    QScreen *screen = screenAt(iconBounds.width() > 0 ? iconBounds.center() : QCursor::pos());
    return CompactPlacement::keepOnScreen(placed, iconBounds, screen ? screen->geometry() : QRect());
}

QCoro::Task<void> TraySupport::showCompactPopup()
{
    QPointer<TraySupport> self(this);
    if (m_compactShowing || !m_popup)
        co_return;
    // A popup asked for as the application starts comes before the tray host has placed the
    // new icon: its place is awaited a moment, so the popup opens above it. Without a tray
    // there is no place to wait for.
    for (int tries = 0; tries < restorePollTries && m_parts.trayAvailable() && m_icon->isVisible()
         && !CompactPlacement::iconPlaced(m_icon->geometry());
         ++tries) {
        co_await waitFor(*m_parts.timers, restorePollInterval);
        if (!self || m_compactShowing || !m_popup)
            co_return;
    }
    m_compactShowing = true;
    m_popupWasActive = false;
    m_popup->setGeometry(QRect(computeCompactPosition(), CompactPlacement::popupSize));
    m_parts.trayWindow.setCompactShowing(true);
    m_parts.trayWindow.setInTray(false);
    m_popup->show();
    m_popup->raise();
    m_popup->requestActivate();
}

void TraySupport::dismissCompactPopup()
{
    if (!m_compactShowing || !m_popup)
        return;
    m_compactShowing = false;
    // Said before the popup goes, so its hiding is never taken for a move to the background,
    // and before the popup's flag, so whoever waits for the popup to go sees where it went.
    m_parts.trayWindow.setInTray(!m_window || !m_window->isVisible());
    m_parts.trayWindow.setCompactShowing(false);
    m_popup->hide();
}

void TraySupport::toggleCompactPopup()
{
    if (m_compactShowing)
        dismissCompactPopup();
    else
        (void)showCompactPopup();
}

QCoro::Task<void> TraySupport::showFullWindow()
{
    QPointer<TraySupport> self(this);
    dismissCompactPopup();
    co_await ensureRestoredFromMinimized();
    if (!self || !m_window)
        co_return;
    m_parts.trayWindow.setInTray(false);
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

QCoro::Task<void> TraySupport::hideToTray()
{
    dismissCompactPopup();
    m_parts.trayWindow.setInTray(true);
    if (m_window)
        m_window->hide();
    co_return;
}

void TraySupport::onWindowClose()
{
    if (m_parts.trayAvailable()) {
        (void)hideToTray();
        return;
    }
    // No tray to come back from: the window was the only way in, so the vault does not
    // stay open behind a process nobody can reach.
    m_parts.masterPassword.softLock();
    m_parts.quit();
}

void TraySupport::onPopupActiveChanged()
{
    if (!m_compactShowing || !m_popup)
        return;
    if (m_popup->isActive()) {
        m_popupWasActive = true;
        return;
    }
    // Clicking anywhere outside the popup, the full window included, closes it.
    if (m_popupWasActive)
        dismissCompactPopup();
}

bool TraySupport::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close) {
        event->ignore();
        onWindowClose();
        return true;
    }
    if (watched == m_popup) {
        // A window manager's close (Alt+F4) of the popup only dismisses it.
        if (event->type() == QEvent::Close) {
            event->ignore();
            dismissCompactPopup();
            return true;
        }
        // Escape closes the popup; the key still reaches the page.
        if (event->type() == QEvent::KeyPress && m_compactShowing
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            dismissCompactPopup();
    }
    return QObject::eventFilter(watched, event);
}
