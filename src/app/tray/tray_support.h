#pragma once

#include "app/tray/tray_click_machine.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <optional>

class MasterPasswordNotifier;
class Navigator;
class QMenu;
class QWindow;
class Scheduler;
class TrayWindowNotifier;

// The tray icon and what the one application window turns into: the full window, the
// compact popup (a small borderless window over the icon, showing the CompactVaultView
// page on top of whatever the full window showed) or nothing at all (hidden in the tray,
// `inTray`). Closing the window hides it to the tray; only "Esci" ends the process. Where
// the desktop has no tray, closing the window locks the vault and quits instead, since
// nothing would be left to bring it back.
class TraySupport : public QObject
{
    Q_OBJECT

public:
    static constexpr int restorePollTries = 20;
    static constexpr std::chrono::milliseconds restorePollInterval {50};

    struct Parts
    {
        QWindow &window;
        Navigator &navigator;
        TrayWindowNotifier &trayWindow;
        MasterPasswordNotifier &masterPassword;
        std::shared_ptr<Scheduler> timers;
        // Ends the process ("Esci", or a close where there is no tray).
        std::function<void()> quit;
        // Whether the desktop shows tray icons now; QSystemTrayIcon's answer when empty.
        std::function<bool()> trayAvailable;
    };

    explicit TraySupport(Parts parts, QObject *parent = nullptr);
    ~TraySupport() override;

    // Shows the icon, installs the menu and starts following the window and the lock
    // state. Never shows the window: a launch with --autostart stays hidden.
    void init();

    QCoro::Task<void> showFullWindow();
    QCoro::Task<void> hideToTray();
    QCoro::Task<void> showCompactPopup();
    void dismissCompactPopup();
    // The popup's shortcut: opens the popup, or dismisses it when it shows.
    void toggleCompactPopup();

    bool compactShowing() const { return m_compactShowing; }
    // The window wears the popup's styles (from just before it shows as the popup until
    // just after it hid): its geometry then is not the full window's.
    bool popupStyled() const { return m_popupStyled; }
    const std::optional<QRect> &savedBounds() const { return m_savedBounds; }
    QSystemTrayIcon &icon() { return *m_icon; }
    // The icon's file: the locked or the unlocked one.
    const QString &iconFile() const { return m_iconFile; }
    QMenu &menu() { return *m_menu; }
    TrayClickMachine &clicks() { return *m_clicks; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    void onWindowClose();
    void onWindowActiveChanged();
    void updateIcon();
    void setMenu();
    QCoro::Task<void> ensureRestoredFromMinimized();
    QPoint computeCompactPosition() const;
    void applyPopupStyles();
    void undoPopupStyles();

    Parts m_parts;
    QPointer<QWindow> m_window;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<TrayClickMachine> m_clicks;
    bool m_initialized = false;
    std::optional<QRect> m_savedBounds;
    bool m_compactShowing = false;
    bool m_popupStyled = false;
    // The popup had the focus since it showed: only then does losing it dismiss the popup
    // (the full window's own focus-out can arrive after the popup is up).
    bool m_popupWasActive = false;
    int m_popupRoute = 0;
    QString m_iconFile;
    QSize m_fullMinimumSize;
    QSize m_fullMaximumSize;
};
