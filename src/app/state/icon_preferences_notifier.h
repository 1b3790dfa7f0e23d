#pragma once

#include "app/shell/app_services.h"
#include "app/state/stored_preference.h"

#include <QtQml/qqmlregistration.h>

// Whether entries show the real site icons, kept in the secure store under
// SHOW_REAL_ICONS.
class IconPreferencesNotifier : public StoredPreference
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool showRealIcons READ showRealIcons NOTIFY changed)

public:
    // Starts loading at once.
    explicit IconPreferencesNotifier(std::unique_ptr<SecureStorageService> storage, QObject *parent = nullptr);

    static IconPreferencesNotifier *create(QQmlEngine *, QJSEngine *)
    {
        return AppServices::forQml(&AppServices::iconPreferences);
    }

    bool showRealIcons() const { return value(); }
    // A failing write passes to the caller before anyone is notified.
    QCoro::Task<void> setEnabled(bool enabled) { return storeValue(enabled); }

private:
    QCoro::Task<void> load();
};
