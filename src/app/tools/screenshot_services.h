#pragma once

#include "app/shell/owned_services.h"

#include <QCoroTask>
#include <QUrl>

#include <optional>

// The account the tool signs in to before drawing, on a real velandra-server (scripts/
// screenshot starts a throw-away one and seeds it).
struct ScreenshotAccount
{
    QString email;
    QString password;
    // Unlocks with it when given; otherwise the vault stays locked.
    std::optional<QString> master;
    // Biometric unlock switched on (the unlock screens then offer it).
    bool biometric = false;
};

// Every service of the application, as start-up makes them, but keeping nothing: the
// session and the secure store live in memory, biometrics are never available.
class ScreenshotServices
{
public:
    ScreenshotServices(const QUrl &backendUrl, const QString &publishableKey);

    ThemePalette &palette() { return *m_owned.services().palette; }
    BackendClient &backend() { return *m_owned.services().backend; }
    Navigator &navigator() { return *m_owned.services().navigator; }

    // Signs in, loads the salt and, with a master password, unlocks and warms the keys.
    QCoro::Task<void> signIn(ScreenshotAccount account);
    // `updates` in place of the real update flow, when given (the --update states).
    void publish(UpdateFlow *updates = nullptr) const
    {
        if (!updates)
            return m_owned.publish();
        AppServices services = m_owned.services();
        services.updates = updates;
        AppServices::publish(services);
    }

private:
    OwnedServices m_owned;
};
