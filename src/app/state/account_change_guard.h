#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class MasterPasswordNotifier;

// Makes sure one account's vault is never decrypted, shown or written with another
// account's master password or salt. The session gate tells it the signed-in user's id
// on every authentication event; whenever that id differs from the last one seen (sign-in
// to another account, a switch, sign-out, or the first event of the run), it soft-locks
// the vault (password, derived keys and breach results dropped, stored copies kept) and
// reloads the salt for the new user. Events for the same user (token refreshes) change
// nothing.
class AccountChangeGuard : public QObject
{
    Q_OBJECT

public:
    // reloadSalt is SaltNotifier::reload.
    AccountChangeGuard(MasterPasswordNotifier &masterPassword, std::function<QCoro::Task<void>()> reloadSalt,
        QObject *parent = nullptr);

    // Completes once the salt of the new user has been reloaded.
    QCoro::Task<void> signedInUserIs(std::optional<QString> userId);

private:
    MasterPasswordNotifier &m_masterPassword;
    std::function<QCoro::Task<void>()> m_reloadSalt;
    bool m_seenAny = false;
    std::optional<QString> m_userId;
};
