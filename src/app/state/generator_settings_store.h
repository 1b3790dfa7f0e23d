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
    // goes on with what the user chose. A slider dragged across its range changes them at
    // every step: while one write runs, the later changes make one more write, of the last.
    void save(const GeneratorSettings &settings);

    // Completes once the stored settings have been read (tests).
    QCoro::Task<void> whenLoaded();
    // A write is still on its way to the store (tests).
    bool writing() const { return m_writes->running; }

signals:
    // The stored settings have been read (once).
    void loadedChanged();

private:
    QCoro::Task<void> load();
    // The writes: the last settings asked for, and whether a write runs. Shared with the
    // running write, which finishes with the last settings even when the store goes first.
    struct Writes
    {
        std::unique_ptr<SecureStorageService> storage;
        QString latest;
        bool running = false;
        bool again = false;
    };
    static QCoro::Task<void> writeLatest(std::shared_ptr<Writes> writes);

    std::shared_ptr<Writes> m_writes;
    GeneratorSettings m_settings;
    bool m_loaded = false;
    // A save before the read finished is newer than what the read will find.
    bool m_saved = false;
};
