#pragma once

#include "platform/secure_storage_service.h"

// The bare operations of one platform store, run only one at a time.
class SecureStoreBackend
{
public:
    virtual ~SecureStoreBackend() = default;
    virtual QCoro::Task<std::optional<QString>> readNow(QString key) = 0;
    virtual QCoro::Task<void> writeNow(QString key, QString value) = 0;
    virtual QCoro::Task<void> deleteNow(QString key) = 0;
};

// Runs each operation only when the one started before it, by any instance, has
// completed. The backend is shared with the running operations, so a caller may start an
// operation without waiting and drop its handle at once.
class SerialisedSecureStorage final : public SecureStorageService
{
public:
    explicit SerialisedSecureStorage(std::shared_ptr<SecureStoreBackend> backend);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> deleteKey(QString key) override;

private:
    std::shared_ptr<SecureStoreBackend> m_backend;
};
