#pragma once

#include "app/gate/signed_in_controller.h"
#include "app/shell/app_services.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>

#include <optional>

// The root screen's decision: nothing yet (before the first auth event), the sign-in and
// registration screens, or the signed-in flow of one user. It follows the backend's auth
// events, reports every one of them to the account-change guard first (so another
// account's password and salt are gone before anything of the new user shows), and gives
// each user a fresh SignedInController. It also runs the provisioning of the user's
// preferences row, one at a time.
class AuthGateController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(SignedInController *signedIn READ signedIn NOTIFY phaseChanged)
    Q_PROPERTY(bool provisioning READ provisioning NOTIFY provisioningChanged)
    Q_PROPERTY(QString provisioningError READ provisioningErrorText NOTIFY provisioningChanged)

public:
    enum Phase { Waiting, SignedOut, SignedIn };
    Q_ENUM(Phase)

    explicit AuthGateController(QObject *parent = nullptr);
    AuthGateController(const AppServices &services, QObject *parent = nullptr);
    ~AuthGateController() override;

    Phase phase() const { return m_phase; }
    SignedInController *signedIn() const { return m_signedIn; }
    bool provisioning() const { return m_provisioning; }
    const std::optional<QString> &provisioningError() const { return m_provisioningError; }
    QString provisioningErrorText() const { return m_provisioningError.value_or(QString()); }

    // Makes sure the user's preferences row exists, then reloads the salt. Returns at once
    // when one is already running.
    Q_INVOKABLE void provisionPreferences();
    // Completes when the provisioning running now (if any) has finished (tests).
    QCoro::Task<void> provisioningSettled();

signals:
    void phaseChanged();
    void provisioningChanged();

private:
    void onAuthEvent(const std::optional<QString> &userId);
    QCoro::Task<void> runProvisioning();

    AppServices m_services;
    Phase m_phase = Waiting;
    QPointer<SignedInController> m_signedIn;
    bool m_provisioning = false;
    std::optional<QString> m_provisioningError;
};
