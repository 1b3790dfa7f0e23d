#include "app/state/icon_preferences_notifier.h"

#include "app/state/stored_flag.h"

namespace {
const QString iconsKey = QStringLiteral("SHOW_REAL_ICONS");
}

IconPreferencesNotifier::IconPreferencesNotifier(std::unique_ptr<SecureStorageService> storage, QObject *parent)
    : QObject(parent), m_storage(std::move(storage))
{
    (void)_load();
}

QCoro::Task<void> IconPreferencesNotifier::_load()
{
    m_showRealIcons = co_await readStoredFlagOrFalse(*m_storage, iconsKey,
                                                     "Preferenza icone non leggibile dallo storage");
    emit changed();
}

QCoro::Task<void> IconPreferencesNotifier::setEnabled(bool enabled)
{
    m_showRealIcons = enabled;
    co_await m_storage->write(iconsKey, storedFlagText(enabled));
    emit changed();
}
