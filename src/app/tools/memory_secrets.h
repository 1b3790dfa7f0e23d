/*
 * Implements both storage interfaces over a hash table per object, so values vanish with the
 * object that holds them. The bodies finish without suspending on anything.
 */
#pragma once

#include "backend/client/session_storage.h"
#include "platform/secure_storage_service.h"

#include <QHash>

// The tools keep nothing between runs: the session and the secure store live in memory.
class MemorySessionStore final : public SessionStorage
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        // Tells an absent key from one stored with an empty value.
        if (!m_values.contains(key))
            co_return std::nullopt;
        co_return m_values.value(key);
    }
    QCoro::Task<> write(QString key, QString value) override
    {
        // Replaces any value already held under the key.
        m_values.insert(key, value);
        co_return;
    }
    QCoro::Task<> remove(QString key) override
    {
        m_values.remove(key);
        co_return;
    }

private:
    QHash<QString, QString> m_values;
};

// ScreenshotServices passes a factory that makes a new store at each call, so two holders given
// separate stores don't see each other's keys.
class MemorySecureStore final : public SecureStorageService
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        if (!m_values.contains(key))
            co_return std::nullopt;
        co_return m_values.value(key);
    }
    QCoro::Task<void> write(QString key, QString value) override
    {
        m_values.insert(key, value);
        co_return;
    }
    QCoro::Task<void> deleteKey(QString key) override
    {
        // Removing an absent key does nothing.
        m_values.remove(key);
        co_return;
    }

private:
    QHash<QString, QString> m_values;
};
