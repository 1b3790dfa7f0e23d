#pragma once

#include "app/shell/app_services.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

// The account sheet: the saved accounts (the current one first, then the most recently
// used), switching to one by its saved refresh token without the account password, and
// adding another. A refused token leaves the vault locked, says the session expired and
// opens the sign-in page with that e-mail; the account still signed in gets its salt back,
// so its screens do not stay on the loading view.
class AccountSwitcherController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // { uid, label, subtitle, initials, color, current, switching } per row.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool switching READ switching NOTIFY changed)

public:
    explicit AccountSwitcherController(QObject *parent = nullptr);
    AccountSwitcherController(const AppServices &services, QObject *parent = nullptr);

    QVariantList rows() const;
    bool switching() const { return !m_switchingUid.isEmpty(); }

    // A row: ignored for the current account and while a switch runs. The sheet closes.
    Q_INVOKABLE void switchTo(const QString &uid);
    // "Aggiungi un nuovo account": the sign-in and registration pages over the current
    // account, which stays signed in until the new sign-in replaces it.
    Q_INVOKABLE void addAccount();

    // Completes when the switch running now (if any) has ended (tests).
    QCoro::Task<void> settled();

signals:
    void changed();
    void switchEnded();

private:
    QCoro::Task<void> runSwitch(QString uid);

    AppServices m_services;
    QString m_switchingUid;
};
