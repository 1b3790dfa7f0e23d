#pragma once

#include "app/shell/app_services.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>

// The compact popup's unlock panel: the master password typed (checked as the unlock
// screen checks it), or the biometric prompt, which opens by itself when the panel shows
// if biometric unlock is on and a copy of the password is stored. Both may run at once;
// whichever finishes first unlocks. A cancelled prompt says nothing.
class CompactUnlockController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QByteArray salt READ salt WRITE setSalt NOTIFY saltChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY stateChanged)
    Q_PROPERTY(bool biometricBusy READ biometricBusy NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool biometricOffered READ biometricOffered NOTIFY stateChanged)
    Q_PROPERTY(QString biometricLabel READ biometricLabel CONSTANT)

public:
    explicit CompactUnlockController(QObject *parent = nullptr);
    CompactUnlockController(const AppServices &services, QObject *parent = nullptr);
    ~CompactUnlockController() override;

    const QByteArray &salt() const { return m_salt; }
    void setSalt(const QByteArray &salt);
    const QString &password() const { return m_password; }
    // Every change clears the message.
    void setPassword(const QString &password);
    bool submitting() const { return m_submitting; }
    bool biometricBusy() const { return m_biometricBusy; }
    const QString &error() const { return m_error; }
    bool biometricOffered() const;
    // The device's own name for its prompt.
    static QString biometricLabel();

    // The panel is shown: opens the biometric prompt when it should.
    Q_INVOKABLE void start();
    // Enter and "Sblocca"; ignored while a typed password is being checked.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void unlockWithBiometrics();

    // Completes when start() has decided about the prompt (tests).
    QCoro::Task<void> started();

signals:
    void saltChanged();
    void passwordChanged();
    void stateChanged();
    void startSettled();

private:
    QCoro::Task<void> runStart();
    QCoro::Task<void> runSubmit();
    QCoro::Task<void> runBiometricUnlock();

    AppServices m_services;
    QByteArray m_salt;
    QString m_password;
    bool m_started = false;
    bool m_startSettled = false;
    bool m_submitting = false;
    bool m_biometricBusy = false;
    QString m_error;
};
