#pragma once

#include "app/shell/app_services.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Whether no window of the application shows: hidden to the tray, the compact popup
// dismissed, or launched with --autostart. The unlock screen and the vault lock follow it.
// The compact popup's controls ask the tray for the full window or to go away through it.
class TrayWindowNotifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool inTray READ inTray NOTIFY inTrayChanged)
    // The popup's shortcut as the tray holds it ("Ctrl+Alt+V"); empty where nothing runs a
    // tray (tools, tests that draw pages).
    Q_PROPERTY(QString popupShortcut READ popupShortcut NOTIFY popupShortcutChanged)
    // Whether the desktop gave the shortcut to us; otherwise `popupShortcutProblem` says why.
    Q_PROPERTY(bool popupShortcutClaimed READ popupShortcutClaimed NOTIFY popupShortcutChanged)
    Q_PROPERTY(QString popupShortcutProblem READ popupShortcutProblem NOTIFY popupShortcutChanged)

public:
    // No default constructor on purpose: Qt 6.4 makes a QML singleton of any
    // default-constructible type with that constructor and ignores create().
    explicit TrayWindowNotifier(QObject *parent)
        : QObject(parent)
    { }

    static TrayWindowNotifier *create(QQmlEngine *, QJSEngine *)
    {
        return AppServices::forQml(&AppServices::trayWindow);
    }

    bool inTray() const { return m_inTray; }
    // Notifies only when the value changes.
    void setInTray(bool inTray);
    // The compact popup shows (set before inTray turns false for it): the popup then asks
    // for biometrics itself, and the full window's unlock screen does not ask again.
    bool compactShowing() const { return m_compactShowing; }
    // Notifies (compactShowingChanged) only when the value changes.
    void setCompactShowing(bool showing);

    // Asks the tray for the full window (which also dismisses the compact popup).
    Q_INVOKABLE void openFullWindow() { emit fullWindowRequested(); }
    // Asks the tray to dismiss the compact popup, returning the application to the tray.
    Q_INVOKABLE void dismissCompactPopup() { emit compactDismissRequested(); }

    const QString &popupShortcut() const { return m_popupShortcut; }
    bool popupShortcutClaimed() const { return m_popupShortcutClaimed; }
    const QString &popupShortcutProblem() const { return m_popupShortcutProblem; }
    // Asks for another shortcut: a key pressed with its modifiers (Qt::Key, Qt::KeyboardModifiers).
    Q_INVOKABLE void changePopupShortcut(int key, int modifiers) { emit popupShortcutChangeRequested(key, modifiers); }
    // What the tray's shortcut now is.
    void reportPopupShortcut(const QString &shortcut, bool claimed, const QString &problem);

signals:
    void inTrayChanged();
    void compactShowingChanged();
    void fullWindowRequested();
    void compactDismissRequested();
    void popupShortcutChanged();
    void popupShortcutChangeRequested(int key, int modifiers);

private:
    bool m_inTray = false;
    bool m_compactShowing = false;
    QString m_popupShortcut;
    bool m_popupShortcutClaimed = false;
    QString m_popupShortcutProblem;
};
