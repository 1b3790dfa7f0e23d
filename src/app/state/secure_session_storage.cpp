/*
 * Adapts the platform's secure store to the session storage interface by forwarding each call, and
 * supplies a callable that looks up the current user.
 */
#include "app/state/secure_session_storage.h"

#include "backend/client/auth_client.h"

CurrentUserId currentUserIdOf(AuthClient &auth)
{
    // Captures the client by reference, so `auth` must outlive every copy of the returned
    // callable.
    return [&auth]() -> std::optional<QString> {
        if (const auto user = auth.currentUser())
            return user->id;
        return std::nullopt;
    };
}

SecureSessionStorage::SecureSessionStorage()
    : m_storage(createStorageService())
{ }

QCoro::Task<std::optional<QString>> SecureSessionStorage::read(QString key)
{
    return m_storage->read(std::move(key));
}

QCoro::Task<> SecureSessionStorage::write(QString key, QString value)
{
    return m_storage->write(std::move(key), std::move(value));
}

QCoro::Task<> SecureSessionStorage::remove(QString key)
{
    return m_storage->deleteKey(std::move(key));
}
