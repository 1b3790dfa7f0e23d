#pragma once

#include "platform/secure_storage_service.h"

// A store that refuses every operation, as a keyring that is locked or gone does.
class FailingSecureStorage final : public SecureStorageService
{
public:
    QCoro::Task<std::optional<QString>> read(QString) override
    {
        fail();
        co_return std::nullopt;
    }
    QCoro::Task<void> write(QString, QString) override
    {
        fail();
        co_return;
    }
    QCoro::Task<void> deleteKey(QString) override
    {
        fail();
        co_return;
    }

private:
    static void fail() { throw SecureStorageError("Archivio sicuro del dispositivo non disponibile: rifiutato"); }
};
