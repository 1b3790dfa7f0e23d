#include "app/state/account_change_guard.h"

#include "app/state/master_password_notifier.h"

AccountChangeGuard::AccountChangeGuard(
    MasterPasswordNotifier &masterPassword, std::function<QCoro::Task<void>()> reloadSalt, QObject *parent)
    : QObject(parent)
    , m_masterPassword(masterPassword)
    , m_reloadSalt(std::move(reloadSalt))
{ }

QCoro::Task<void> AccountChangeGuard::signedInUserIs(std::optional<QString> userId)
{
    if (m_seenAny && userId == m_userId)
        co_return;
    m_seenAny = true;
    m_userId = userId;
    // Lock first, synchronously: from here on nothing holds the previous user's password
    // while the new user's salt is on its way.
    m_masterPassword.softLock();
    co_await m_reloadSalt();
}
