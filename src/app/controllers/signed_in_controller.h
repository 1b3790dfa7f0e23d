#pragma once

#include "app/controllers/app_services.h"
#include "core/vault/users.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>

#include <memory>
#include <optional>

class AuthGateController;
class KeyWarmUp;
class UserStream;

// Walks one signed-in user from a session to a usable vault. Its state is the first
// matching row of the gate's table, recomputed whenever the preferences stream delivers
// or the master-password, salt or provisioning state changes:
//   1 stream not delivered yet -> loading        2 stream error -> message, retry salt
//   3 no row, provisioning failed -> message, retry provisioning
//   4 no row -> provisioning starts; loading     5 salt or lock state loading -> loading
//   6 no salt -> message, retry salt             7 locked -> unlock screen
//   8 unlocked, keys warming -> loading          9 unlocked and warm -> the vault
class SignedInController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The session gate makes one per signed-in user.")

    Q_PROPERTY(int row READ row NOTIFY changed)
    Q_PROPERTY(View view READ view NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY changed)
    Q_PROPERTY(QByteArray salt READ salt NOTIFY changed)
    Q_PROPERTY(bool first READ first NOTIFY changed)
    Q_PROPERTY(QString userId READ userId CONSTANT)

public:
    enum View { Loading, Message, Unlock, Vault };
    Q_ENUM(View)

    SignedInController(QString userId, const AppServices &services, AuthGateController *gate, QObject *parent);
    ~SignedInController() override;

    int row() const { return m_row; }
    View view() const;
    const QString &message() const { return m_message; }
    bool canRetry() const { return m_row == 2 || m_row == 3 || m_row == 6; }
    QByteArray salt() const;
    bool first() const { return m_user && m_user->first; }
    const QString &userId() const { return m_userId; }

    Q_INVOKABLE void retry();

signals:
    void changed();

private:
    void evaluate();
    int decideRow();
    void followWarmUp(std::shared_ptr<KeyWarmUp> warmUp);

    QString m_userId;
    AppServices m_services;
    QPointer<AuthGateController> m_gate;
    std::unique_ptr<UserStream> m_preferences;
    bool m_delivered = false;
    std::optional<Users> m_user;
    std::optional<QString> m_streamError;
    bool m_provisioningStarted = false;
    std::shared_ptr<KeyWarmUp> m_warmUp;
    int m_row = 1;
    QString m_message;
};
