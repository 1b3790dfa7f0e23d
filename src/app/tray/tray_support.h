#pragma once

#include "app/tray/tray_click_machine.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

class MasterPasswordNotifier;
class QAction;
class QMenu;
class QWindow;
class Scheduler;
class TrayWindowNotifier;

// The tray icon and the application's two windows: the full window, and the compact popup,
// a small borderless window of its own over the icon. The popup opens and closes over
// whatever the full window shows (or over nothing, while the full window is hidden in the
// tray) and never touches it: its pages, drafts and place stay as they are. `inTray` holds
// while neither window shows. Closing the full window hides it to the tray; only "Esci"
// ends the process. Where the desktop has no tray, closing the full window locks the
// vault and quits instead, since nothing would be left to bring it back.
class TraySupport : public QObject
{
    Q_OBJECT

public:
    static constexpr int restorePollTries = 20;
    static constexpr std::chrono::milliseconds restorePollInterval {50};

    struct Parts
    {
        QWindow &window;
        // The compact popup's window, sized for it (CompactPlacement::popupSize).
        QWindow &popup;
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
    QWindow &popup() { return *m_popup; }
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
    void onPopupActiveChanged();
    void updateIcon();
    void setMenu();
    QCoro::Task<void> ensureRestoredFromMinimized();
    QPoint computeCompactPosition() const;

    Parts m_parts;
    QPointer<QWindow> m_window;
    QPointer<QWindow> m_popup;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<QMenu> m_menu;
    QAction *m_lockAction = nullptr; // owned by the menu
    std::unique_ptr<TrayClickMachine> m_clicks;
    bool m_initialized = false;
    bool m_compactShowing = false;
    // The popup had the focus since it showed: only then does losing it dismiss the popup
    // (a window manager may report the popup inactive once before it hands it the focus).
    bool m_popupWasActive = false;
    QString m_iconFile;
};
