#pragma once

#include "backend/client/session_storage.h"

#include <QHash>

#include <stdexcept>

// A session store held in memory, for tests that look at what the client persists
// (the application uses the OS secure store).
class MemorySessionStorage : public SessionStorage
{
public:
    QHash<QString, QString> values;
    QStringList writes; // keys, in write order
    bool unreachable = false; // every read fails, as a store with no keyring behind it

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        if (unreachable)
            throw std::runtime_error("store unreachable");
        if (!values.contains(key))
            co_return std::nullopt;
        co_return values.value(key);
    }
    QCoro::Task<> write(QString key, QString value) override
    {
        values.insert(key, value);
        writes.append(key);
        co_return;
    }
    QCoro::Task<> remove(QString key) override
    {
        values.remove(key);
        co_return;
    }
};
