/*
 * Keeps the settings in memory and mirrors them to the store: the constructor starts the one read,
 * while save updates memory, then starts a write or flags the running one to go round again.
 */
#include "app/state/generator_settings_store.h"

#include "app/shell/failure_log.h"
#include "core/async/next_emission.h"

GeneratorSettingsStore::GeneratorSettingsStore(std::unique_ptr<SecureStorageService> storage, QObject *parent)
    : QObject(parent)
    , m_writes(std::make_shared<Writes>())
{
    m_writes->storage = std::move(storage);
    load();
}

QCoro::Task<void> GeneratorSettingsStore::load()
{
    std::optional<QString> text;
    try {
        text = co_await m_writes->storage->read(key);
    } catch (const std::exception &error) {
        logFailure("Impostazioni del generatore non lette", error);
    }
    if (text && !m_saved)
        m_settings = GeneratorSettings::fromStoredText(*text);
    m_loaded = true;
    emit loadedChanged();
}

void GeneratorSettingsStore::save(const GeneratorSettings &settings)
{
    // Without the m_saved test, a first save equal to the defaults would be skipped and older
    // stored text could stay in force.
    if (m_saved && settings == m_settings)
        return;
    m_settings = settings;
    m_saved = true;
    m_writes->latest = settings.toStoredText();
    if (m_writes->running)
        m_writes->again = true;
    else
        writeLatest(m_writes);
}

QCoro::Task<void> GeneratorSettingsStore::writeLatest(std::shared_ptr<Writes> writes)
{
    writes->running = true;
    do {
        // Cleared before the await so that saves made during it count: while A is written, B then
        // C lead to one more write, of C.
        writes->again = false;
        try {
            co_await writes->storage->write(key, writes->latest);
        } catch (const std::exception &error) {
            logFailure("Impostazioni del generatore non salvate", error);
        }
    } while (writes->again);
    writes->running = false;
}

QCoro::Task<void> GeneratorSettingsStore::whenLoaded()
{
    // loadedChanged fires once, so waiting for it afterwards would never end.
    if (!m_loaded)
        co_await nextEmission(this, &GeneratorSettingsStore::loadedChanged);
}
