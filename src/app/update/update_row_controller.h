#pragma once

#include "app/shell/app_services.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>

// The settings row "Cerca aggiornamenti": the running version, read once when the screen
// opens, and the check its refresh button starts (a progress ring replaces the button
// while it runs, so it cannot run twice from here).
class UpdateRowController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)

public:
    static constexpr int upToDateNoticeMs = 4000;

    explicit UpdateRowController(QObject *parent = nullptr);
    explicit UpdateRowController(const AppServices &services, QObject *parent = nullptr);

    const QString &versionText() const { return m_versionText; }
    bool checking() const { return m_checking; }

    Q_INVOKABLE void checkForUpdates();
    // Completes once no check started here runs any more (tests).
    QCoro::Task<void> settled();

signals:
    void checkingChanged();

private:
    QCoro::Task<void> runCheck();

    AppServices m_services;
    QString m_versionText;
    bool m_checking = false;
};
