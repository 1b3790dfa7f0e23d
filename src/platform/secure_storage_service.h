#pragma once

#include "core/errors/secure_storage_error.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

// The only access to the device's secure key-value store. Every instance reaches the same
// store, and operations of all instances run one after the other in the order they were
// started: callers may start a write and a delete without waiting, and a later read still
// sees both. Failures of the store raise SecureStorageError.
class SecureStorageService
{
public:
    virtual ~SecureStorageService() = default;

    // The value stored under key, or none when the key is absent.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // Creates or replaces the value under key.
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Removes key; removing an absent key is not an error.
    virtual QCoro::Task<void> deleteKey(QString key) = 0;
};

// A new handle on the platform's secure store (the system keychain, or on Windows a file
// protected by the data-protection API).
std::unique_ptr<SecureStorageService> createStorageService();
