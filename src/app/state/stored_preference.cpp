#include "app/state/stored_preference.h"

#include "app/state/stored_flag.h"

StoredPreference::StoredPreference(std::unique_ptr<SecureStorageService> storage, QString key, QObject *parent)
    : QObject(parent)
    , m_storage(std::move(storage))
    , m_key(std::move(key))
{ }

QCoro::Task<void> StoredPreference::loadValue(const char *logPrefix)
{
    const bool stored = co_await readStoredFlagOrFalse(*m_storage, m_key, logPrefix);
    // A value set while the read was on its way is newer than what the read found.
    if (!m_set)
        m_value = stored;
}

QCoro::Task<void> StoredPreference::storeValue(bool value)
{
    m_value = value;
    m_set = true;
    co_await m_storage->write(m_key, storedFlagText(value));
    emit changed();
}
