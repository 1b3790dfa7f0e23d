#pragma once

#include "app/auth/password_requirements.h"
#include "app/shell/app_services.h"
#include "app/unlock/vault_probe.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>

// The unlock screen: create mode while no master password has been chosen (the user picks
// one that meets the rule), unlock mode once one has (its check value is stored, or an
// older account's vault holds an entry), and the biometric unlock with the stored copy. It never navigates: a
// successful unlock changes MasterPasswordNotifier and the session gate replaces the
// screen.
class MasterPasswordGateController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Whose vault this is: the display name (or the e-mail), the e-mail under it when it
    // differs, and the avatar's initials. Several accounts may be saved on one device.
    Q_PROPERTY(QString accountName READ accountName NOTIFY accountChanged)
    Q_PROPERTY(QString accountEmail READ accountEmail NOTIFY accountChanged)
    Q_PROPERTY(QString accountInitials READ accountInitials NOTIFY accountChanged)
    Q_PROPERTY(QByteArray salt READ salt WRITE setSalt NOTIFY saltChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY passwordChanged)
    // Create mode asks for the new master password twice: it cannot be recovered.
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY passwordChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY passwordChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool probed READ probed NOTIFY stateChanged)
    // The session gate's probe, asked when the user signed in; without one the screen asks
    // its own when it starts.
    Q_PROPERTY(VaultProbe *startupProbe READ startupProbe WRITE setStartupProbe NOTIFY startupProbeChanged)
    Q_PROPERTY(bool unlockMode READ unlockMode NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(bool biometricsOffered READ biometricsOffered NOTIFY stateChanged)
    Q_PROPERTY(bool biometricRunning READ biometricRunning NOTIFY stateChanged)
    // Create mode: the confirmation field and the requirement lines under the fields.
    Q_PROPERTY(bool showIndicators READ showIndicators NOTIFY stateChanged)
    Q_PROPERTY(PasswordRequirements *requirements READ requirements CONSTANT)

public:
    explicit MasterPasswordGateController(QObject *parent = nullptr);
    MasterPasswordGateController(const AppServices &services, QObject *parent = nullptr);
    ~MasterPasswordGateController() override;

    QString accountName() const;
    QString accountEmail() const;
    QString accountInitials() const;
    const QByteArray &salt() const { return m_salt; }
    // The salt is given once, when the screen is made.
    void setSalt(const QByteArray &salt);
    const QString &password() const { return m_password; }
    // Every change clears the message under the field.
    void setPassword(const QString &password);
    const QString &passwordError() const { return m_passwordError; }
    const QString &confirmation() const { return m_confirmation; }
    // Every change clears the message under the confirmation field.
    void setConfirmation(const QString &confirmation);
    const QString &confirmationError() const { return m_confirmationError; }
    bool busy() const { return m_busy; }
    bool probed() const { return m_probed; }
    VaultProbe *startupProbe() const { return m_probe; }
    void setStartupProbe(VaultProbe *probe);
    bool unlockMode() const { return m_probed && m_vaultHasData; }
    const QString &errorMessage() const { return m_errorMessage; }
    bool biometricsOffered() const { return m_biometricsOffered; }
    bool biometricRunning() const { return m_biometricRunning; }
    bool showIndicators() const { return m_probed && !m_vaultHasData; }
    PasswordRequirements *requirements() { return &m_requirements; }

    // The screen is shown: starts the probe and the biometric check, once.
    Q_INVOKABLE void start();
    // Enter and the main button. Ignored while busy.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void unlockWithBiometrics();

    // Completes when the probe and the biometric check have both finished (tests).
    QCoro::Task<void> started();
    // Where a new master password is looked up in the breach corpus: the configured range
    // address, or a test's own server.
    void setBreachRangeBase(QString base) { m_breachRangeBase = std::move(base); }

signals:
    void accountChanged();
    void saltChanged();
    void passwordChanged();
    void stateChanged();
    void startupSettled();
    void startupProbeChanged();

private:
    QCoro::Task<void> probeVault();
    QCoro::Task<void> checkBiometrics();
    QCoro::Task<void> runSubmit();
    QCoro::Task<void> runBiometricUnlock();
    void onTrayWindowChanged();
    void settleOne();
    // Create mode: marks the field that keeps the new password from being saved.
    bool newPasswordAccepted();

    AppServices m_services;
    QString m_breachRangeBase;
    QByteArray m_salt;
    bool m_started = false;
    int m_startupPending = 0;
    QString m_password;
    QString m_passwordError;
    QString m_confirmation;
    QString m_confirmationError;
    PasswordRequirements m_requirements;
    bool m_busy = false;
    QPointer<VaultProbe> m_probe;
    bool m_vaultHasData = false;
    bool m_probed = false;
    // Enter was pressed before the probe answered.
    bool m_submitWhenProbed = false;
    QString m_errorMessage;
    bool m_biometricsOffered = false;
    bool m_biometricRunning = false;
};
