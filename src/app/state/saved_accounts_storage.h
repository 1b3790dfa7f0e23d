#pragma once

#include "core/accounts/saved_account.h"
#include "platform/secure_storage_service.h"

#include <memory>

// The accounts remembered on this device, as the JSON list under SAVED_ACCOUNTS.
class SavedAccountsStorage
{
public:
    explicit SavedAccountsStorage(std::unique_ptr<SecureStorageService> storage);

    // The stored list; empty when absent, empty, malformed (one bad entry empties it
    // all) or unreadable.
    QCoro::Task<QList<SavedAccount>> getAll();
    // Replaces the entry with the same uid in place, or appends. A store failure passes
    // to the caller: a list that could not be read is never overwritten.
    QCoro::Task<void> upsert(SavedAccount account);
    // Drops every entry with that uid.
    QCoro::Task<void> remove(QString uid);

private:
    QCoro::Task<QList<SavedAccount>> readList();

    std::unique_ptr<SecureStorageService> m_storage;
};
