#pragma once

#include "platform/serialised_secure_storage.h"
#include "platform/windows/dpapi_file_store.h"

// The Qt side of the Windows store: the per-user data folder, text conversion, and the
// store's failures turned into SecureStorageError.
class DpapiStoreBackend final : public SecureStoreBackend
{
public:
    DpapiStoreBackend();

    QCoro::Task<std::optional<QString>> readNow(QString key) override;
    QCoro::Task<void> writeNow(QString key, QString value) override;
    QCoro::Task<void> deleteNow(QString key) override;

private:
    DpapiFileStore m_file;
};
