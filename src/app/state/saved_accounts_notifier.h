#pragma once

#include "app/shell/app_services.h"
#include "app/state/saved_accounts_storage.h"
#include "backend/client/auth_session.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class BackendClient;
class MasterPasswordNotifier;
class SaltNotifier;

// The accounts remembered on this device. Every session the backend client obtains
// (initial session, sign-in, token refresh, user update) is captured with its refresh
// token, so the user can switch back to that account without its password and the stored
// token follows the server's rotation.
class SavedAccountsNotifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Refresh tokens stay in C++: QML gets uid, email, displayName, colorName, lastUsed.
    Q_PROPERTY(QVariantList accounts READ accountsForQml NOTIFY changed)
    Q_PROPERTY(QString currentUid READ currentUidOrEmpty NOTIFY changed)

public:
    // Reads the stored list, then follows the client's auth events.
    SavedAccountsNotifier(
        BackendClient &client, std::unique_ptr<SavedAccountsStorage> storage, QObject *parent = nullptr);

    static SavedAccountsNotifier *create(QQmlEngine *, QJSEngine *)
    {
        return AppServices::forQml(&AppServices::savedAccounts);
    }

    const QList<SavedAccount> &accounts() const { return m_accounts; }
    std::optional<QString> currentUid() const;

    // Locks the vault, clears the salt and restores the account's session from its
    // refresh token. False when the server refuses the token: the vault stays locked and
    // the salt is loaded again for the account still signed in. True at once, changing
    // nothing, for the current account.
    QCoro::Task<bool> switchTo(SavedAccount account, MasterPasswordNotifier &masterPassword, SaltNotifier &salt);
    QCoro::Task<void> forget(QString uid);
    // The account's accent as its preferences row now holds it (chosen on any device), for
    // its row in the account sheet; an account not saved here is left alone.
    QCoro::Task<void> recolor(QString uid, QString colorName);
    // Completes when the captures on their way now have stored their accounts (tests).
    QCoro::Task<void> settled();

signals:
    void changed();
    void capturesSettled();

private:
    QCoro::Task<void> init();
    QCoro::Task<void> captureSession(AuthSession session);
    QCoro::Task<void> storeSession(AuthSession session);
    QVariantList accountsForQml() const;
    QString currentUidOrEmpty() const { return currentUid().value_or(QString()); }

    BackendClient &m_client;
    // Shared with the captures on their way, which may outlive this object.
    std::shared_ptr<SavedAccountsStorage> m_storage;
    QList<SavedAccount> m_accounts;
    int m_capturing = 0;
};
