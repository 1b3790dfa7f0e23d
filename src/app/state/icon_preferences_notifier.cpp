/*
 * Starts reading the stored icon flag at construction without waiting for it; changed() tells
 * readers when the read has finished.
 */
#include "app/state/icon_preferences_notifier.h"

IconPreferencesNotifier::IconPreferencesNotifier(std::unique_ptr<SecureStorageService> storage, QObject *parent)
    : StoredPreference(std::move(storage), QStringLiteral("SHOW_REAL_ICONS"), parent)
{
    (void)load();
}

QCoro::Task<void> IconPreferencesNotifier::load()
{
    co_await loadValue("Preferenza icone non leggibile dallo storage");
    emit changed();
}
