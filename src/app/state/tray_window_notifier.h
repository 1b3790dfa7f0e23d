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

    // Asks the tray for the full window (which also dismisses the compact popup).
    Q_INVOKABLE void openFullWindow() { emit fullWindowRequested(); }
    // Asks the tray to dismiss the compact popup, returning the application to the tray.
    Q_INVOKABLE void dismissCompactPopup() { emit compactDismissRequested(); }

signals:
    void inTrayChanged();
    void fullWindowRequested();
    void compactDismissRequested();

private:
    bool m_inTray = false;
};
