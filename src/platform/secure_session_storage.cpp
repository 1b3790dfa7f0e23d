/*
 * Forwards session reads, writes and removals to one storage service created with the object,
 * returning that service's task without awaiting it here.
 */
#include "platform/secure_session_storage.h"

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
