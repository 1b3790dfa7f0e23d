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

    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString initials READ initials CONSTANT)

public:
    explicit ShellController(QObject *parent = nullptr);
    ShellController(const AppServices &services, QObject *parent = nullptr);

    QString displayName() const;
    QString initials() const;

    // The home: the session gate, which shows the desktop vault on wide windows and the
    // dashboard on narrow ones.
    Q_INVOKABLE void openHome(Navigator::Transition transition);
    // The vault list, filtered by `category` on narrow windows when one is given.
    Q_INVOKABLE void openVault(Navigator::Transition transition, const QString &category = {});
    Q_INVOKABLE void openGenerator(Navigator::Transition transition);
    // The entry editor in add mode, sliding up over the current screen.
    Q_INVOKABLE void addEntry();

private:
    AppServices m_services;
};
