#include "app/state/generator_settings_store.h"

#include "app/shell/failure_log.h"
#include "core/async/next_emission.h"

GeneratorSettingsStore::GeneratorSettingsStore(std::unique_ptr<SecureStorageService> storage, QObject *parent)
    : QObject(parent)
    , m_storage(std::move(storage))
{
    load();
}

QCoro::Task<void> GeneratorSettingsStore::load()
{
    std::optional<QString> text;
    try {
        text = co_await m_storage->read(key);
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
    if (m_saved && settings == m_settings)
        return;
    m_settings = settings;
    m_saved = true;
    write(settings.toStoredText());
}

QCoro::Task<void> GeneratorSettingsStore::write(QString text)
{
    try {
        co_await m_storage->write(key, std::move(text));
    } catch (const std::exception &error) {
        logFailure("Impostazioni del generatore non salvate", error);
    }
}

QCoro::Task<void> GeneratorSettingsStore::whenLoaded()
{
    if (!m_loaded)
        co_await nextEmission(this, &GeneratorSettingsStore::loadedChanged);
}
