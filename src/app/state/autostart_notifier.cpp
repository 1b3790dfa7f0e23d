#include "app/state/autostart_notifier.h"

#include "app/state/state_log.h"
#include "app/state/stored_flag.h"

namespace {
const QString autostartKey = QStringLiteral("AUTOSTART_ENABLED");
}

AutostartNotifier::AutostartNotifier(std::unique_ptr<SecureStorageService> storage,
                                     std::shared_ptr<AutostartService> autostart, QObject *parent)
    : QObject(parent), m_storage(std::move(storage)), m_autostart(std::move(autostart))
{
    (void)_load();
}

QCoro::Task<void> AutostartNotifier::_load()
{
    m_enabled = co_await readStoredFlagOrFalse(*m_storage, autostartKey,
                                               "Preferenza di avvio automatico non leggibile dallo storage");
    if (m_enabled) {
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
    m_enabled = enabled;
    co_await m_storage->write(autostartKey, storedFlagText(enabled));
    emit changed();
}
