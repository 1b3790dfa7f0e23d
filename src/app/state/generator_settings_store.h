#pragma once

#include "core/generator/generator_settings.h"
#include "platform/secure_storage_service.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

// The generator page's last settings on this device, kept in the secure store under
// GENERATOR_SETTINGS with the device's other preferences. Loaded once at creation; until
// then (and when nothing was stored or the store fails) the settings are the defaults.
class GeneratorSettingsStore : public QObject
{
    Q_OBJECT

public:
    static inline const QString key = QStringLiteral("GENERATOR_SETTINGS");

    explicit GeneratorSettingsStore(std::unique_ptr<SecureStorageService> storage, QObject *parent = nullptr);

    bool loaded() const { return m_loaded; }
    const GeneratorSettings &settings() const { return m_settings; }
    // Keeps `settings` at once and writes them; a failed write is only logged, the page
    // goes on with what the user chose.
    void save(const GeneratorSettings &settings);

    // Completes once the stored settings have been read (tests).
    QCoro::Task<void> whenLoaded();

signals:
    // The stored settings have been read (once).
    void loadedChanged();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> write(QString text);

    std::unique_ptr<SecureStorageService> m_storage;
    GeneratorSettings m_settings;
    bool m_loaded = false;
    // A save before the read finished is newer than what the read will find.
    bool m_saved = false;
};
