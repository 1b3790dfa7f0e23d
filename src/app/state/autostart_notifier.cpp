/*
 * Keeps the stored autostart flag and the system's autostart entry in step: load() reads the flag
 * and rewrites the entry when it is on, while setEnabled() changes the entry and then stores the
 * flag.
 */
#include "app/state/autostart_notifier.h"

#include "app/shell/failure_log.h"

AutostartNotifier::AutostartNotifier(
    std::unique_ptr<SecureStorageService> storage, std::shared_ptr<AutostartService> autostart, QObject *parent)
    : StoredPreference(std::move(storage), QStringLiteral("AUTOSTART_ENABLED"), parent)
    , m_autostart(std::move(autostart))
{
    (void)load();
}

QCoro::Task<void> AutostartNotifier::load()
{
    co_await loadValue("Preferenza di avvio automatico non leggibile dallo storage");
    if (value()) {
        // A failed rewrite is only logged, so changed() still goes out and the loaded flag stays
        // on.
        try {
            m_autostart->setAutostart(true);
        } catch (const std::exception &error) {
            logFailure("Impossibile riallineare la chiave di avvio automatico al percorso corrente", error);
        }
    }
    emit changed();
}

QCoro::Task<void> AutostartNotifier::setEnabled(bool enabled)
{
    m_autostart->setAutostart(enabled);
    co_await storeValue(enabled);
}
