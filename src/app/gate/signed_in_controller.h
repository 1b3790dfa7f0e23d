#pragma once

#include "app/gate/preferences_follower.h"
#include "app/shell/app_services.h"
#include "app/unlock/vault_probe.h"
#include "core/vault/users.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <memory>
#include <optional>

class KeyWarmUp;
class PasswordsStream;
class UserStream;

// Walks one signed-in user from a session to a usable vault. Its step is the first that
// matches, recomputed whenever the preferences stream delivers or the master-password,
// salt or provisioning state changes. It needs the gate only to create the preferences
// row: it asks with provisioningNeeded() and hears the outcome through
// setProvisioningError().
class SignedInController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The session gate makes one per signed-in user.")

    Q_PROPERTY(Step step READ step NOTIFY changed)
    Q_PROPERTY(View view READ view NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY changed)
    // What a wait says under its ring: the key derivation once the vault is unlocked.
    Q_PROPERTY(QString waitText READ waitText NOTIFY changed)
    Q_PROPERTY(QByteArray salt READ salt NOTIFY changed)
    Q_PROPERTY(bool first READ first NOTIFY changed)
    // The home's greeting: "Benvenuto" when this gate saw the account through its first
    // use (just signed up), "Bentornato" otherwise.
    Q_PROPERTY(QString greeting READ greeting NOTIFY changed)
    Q_PROPERTY(QString userId READ userId CONSTANT)

public:
    enum Step {
        AwaitingPreferences = 1, // the stream has not delivered yet -> loading
        PreferencesUnreadable, // the stream failed -> message, retry reloads the salt
        ProvisioningFailed, // no row, and creating it failed -> message, retry creates it
        Provisioning, // no row: creating it -> loading
        LoadingLockState, // the salt or the lock state still loading -> loading
        SaltMissing, // no salt -> message, retry reloads the salt
        Locked, // -> the unlock screen
        WarmingKeys, // unlocked, keys being derived -> loading
        Unlocked, // unlocked and warm -> the vault
    };
    Q_ENUM(Step)
    enum View { Loading, Message, Unlock, Vault };
    Q_ENUM(View)

    SignedInController(QString userId, const AppServices &services, QObject *parent);
    ~SignedInController() override;

    Step step() const { return m_step; }
    View view() const;
    const QString &message() const { return m_message; }
    bool canRetry() const { return view() == Message; }
    QString waitText() const;
    QByteArray salt() const;
    bool first() const { return m_user && m_user->first; }
    QString greeting() const;
    const QString &userId() const { return m_userId; }

    // The outcome of the last attempt to create the preferences row: a message, or none.
    void setProvisioningError(const std::optional<QString> &error);

    Q_INVOKABLE void retry();

    // The probe of the vault asked when the user signed in, for the unlock screen that shows
    // next; null once taken, or when the first screen after the wait is not the unlock screen
    // (a later one asks afresh: the vault may have changed by then).
    Q_INVOKABLE VaultProbe *takeStartupProbe();

signals:
    void changed();
    // The user has no preferences row: the gate creates it (once at a time).
    void provisioningNeeded();

private:
    void evaluate();
    Step decideStep() const;
    void followWarmUp(std::shared_ptr<KeyWarmUp> warmUp);
    // The preferences row's salt moved on: another device changed the master password.
    void followSalt(const Users &user);
    // Once per unlock: completes what an interrupted change of the master password left.
    QCoro::Task<void> completeKeyChange();

    QString m_userId;
    AppServices m_services;
    std::unique_ptr<UserStream> m_preferences;
    // The vault rows, followed from sign-in on (the screens share this stream), so the list
    // after the unlock has only to decrypt them.
    std::shared_ptr<PasswordsStream> m_vaultRows;
    PreferencesFollower m_following;
    bool m_delivered = false;
    std::optional<Users> m_user;
    bool m_sawFirstUse = false;
    std::optional<QString> m_streamError;
    std::optional<QString> m_provisioningError;
    bool m_provisioningStarted = false;
    std::shared_ptr<KeyWarmUp> m_warmUp;
    VaultProbe *m_startupProbe = nullptr;
    // The unlock (by the notifier's count of password changes) last looked at for an
    // interrupted change, and whether that look is still running.
    std::optional<quint64> m_keyChangeCheckedFor;
    bool m_completingKeyChange = false;
    QString m_keyChangeProgress;
    Step m_step = AwaitingPreferences;
    QString m_message;
};
