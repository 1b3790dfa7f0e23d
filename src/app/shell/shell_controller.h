#pragma once

#include "app/shell/app_services.h"
#include "app/shell/navigator.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

// The navigation shell of the signed-in screens (the bottom bar and the desktop rail):
// who is signed in, and the moves between destinations. Every destination replaces the
// whole stack, so back never returns to a previous one; the editor is presented on top.
class ShellController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Follow the session's user: a rename here or on another device shows at once.
    Q_PROPERTY(QString displayName READ displayName NOTIFY accountChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY accountChanged)

public:
    // The destinations in the order the bar and the rail show them (the rail has no home:
    // on wide windows the vault is the home). A new one is added here, in its place, and
    // to open() and the two bars' item lists.
    enum Destination { Home, Vault, Generate, Health, Settings };
    Q_ENUM(Destination)

    explicit ShellController(QObject *parent = nullptr);
    ShellController(const AppServices &services, QObject *parent = nullptr);

    QString displayName() const;
    QString initials() const;

    // A bottom-bar item: the destination enters from the right when it comes later in the
    // bar than the current one, from the left otherwise.
    Q_INVOKABLE void openFromBar(Destination current, Destination target);
    // A rail item: from below when it comes later in the rail, from above otherwise.
    Q_INVOKABLE void openFromRail(Destination current, Destination target);
    // The entry editor in add mode, sliding up over the current screen.
    Q_INVOKABLE void addEntry();
    // The account sheet over the current screen (the avatar, the rail's account row).
    Q_INVOKABLE void openAccounts();
    // The security screen on top of the current one (the dashboard's score and issues).
    Q_INVOKABLE void openSecurityHealth();
    // The security screen's back arrow: back to the screen it was opened on, or home when
    // it is the destination itself (opened from the rail, the window narrowed since).
    Q_INVOKABLE void closeSecurityHealth();

signals:
    void accountChanged();

private:
    void open(Destination target, Navigator::Transition transition);
    // A locked vault ("Blocca ora", Ctrl+L, the idle lock) shows the unlock screen whatever
    // page was up: the session gate takes the whole stack back.
    void returnToGateWhenLocked();

    AppServices m_services;
};
