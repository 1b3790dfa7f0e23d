#pragma once

#include "app/shell/app_services.h"
#include "app/state/stored_preference.h"
#include "platform/autostart_service.h"

#include <QtQml/qqmlregistration.h>

// Whether the application starts with the user's session, kept in the secure store under
// AUTOSTART_ENABLED and mirrored by the system's autostart entry.
class AutostartNotifier : public StoredPreference
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)

public:
    // Starts loading at once. With the preference on, the entry is written again so it
    // names the executable running now (after a move or an update). A stored false never
    // removes an entry that exists.
    AutostartNotifier(std::unique_ptr<SecureStorageService> storage, std::shared_ptr<AutostartService> autostart,
        QObject *parent = nullptr);

    static AutostartNotifier *create(QQmlEngine *, QJSEngine *) { return AppServices::forQml(&AppServices::autostart); }

    bool enabled() const { return value(); }
    // Changes the system's entry first: when the system refuses, the AutostartError
    // passes to the caller and neither the flag nor the stored value changes.
    QCoro::Task<void> setEnabled(bool enabled);

private:
    QCoro::Task<void> load();

    std::shared_ptr<AutostartService> m_autostart;
};
