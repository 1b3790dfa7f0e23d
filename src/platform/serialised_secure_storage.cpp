#include "platform/serialised_secure_storage.h"

#include "platform/store_turn_queue.h"

namespace {

// One queue for the whole process: all instances reach the same store. Never destroyed: an
// operation still running at exit releases its turn into it, and those queued behind it
// stay referenced rather than lost.
StoreTurnQueue &storeQueue()
{
    static StoreTurnQueue *const queue = new StoreTurnQueue;
    return *queue;
}

// Free functions rather than members: the operation may outlive the instance that started
// it, so nothing after the first suspension may touch `this`.
QCoro::Task<std::optional<QString>> readInTurn(std::shared_ptr<SecureStoreBackend> backend, QString key)
{
    const auto turn = co_await storeQueue().acquire();
    co_return co_await backend->readNow(std::move(key));
}

QCoro::Task<void> writeInTurn(std::shared_ptr<SecureStoreBackend> backend, QString key, QString value)
{
    const auto turn = co_await storeQueue().acquire();
    co_await backend->writeNow(std::move(key), std::move(value));
}

QCoro::Task<void> deleteInTurn(std::shared_ptr<SecureStoreBackend> backend, QString key)
{
    const auto turn = co_await storeQueue().acquire();
    co_await backend->deleteNow(std::move(key));
}

} // namespace

SerialisedSecureStorage::SerialisedSecureStorage(std::shared_ptr<SecureStoreBackend> backend)
    : m_backend(std::move(backend))
{ }

QCoro::Task<std::optional<QString>> SerialisedSecureStorage::read(QString key)
{
    return readInTurn(m_backend, std::move(key));
}

QCoro::Task<void> SerialisedSecureStorage::write(QString key, QString value)
{
    return writeInTurn(m_backend, std::move(key), std::move(value));
}

QCoro::Task<void> SerialisedSecureStorage::deleteKey(QString key)
{
    return deleteInTurn(m_backend, std::move(key));
}
