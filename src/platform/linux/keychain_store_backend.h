#pragma once

#include "platform/serialised_secure_storage.h"

// The system keychain through QtKeychain (Secret Service on Linux, Keychain on macOS):
// one item per key under the service "Velandra". There is no plaintext fallback: when no
// keychain answers, every operation fails.
class KeychainStoreBackend final : public SecureStoreBackend
{
public:
    QCoro::Task<std::optional<QString>> readNow(QString key) override;
    QCoro::Task<void> writeNow(QString key, QString value) override;
    QCoro::Task<void> deleteNow(QString key) override;
};
