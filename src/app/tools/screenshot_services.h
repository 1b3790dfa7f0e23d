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
};

// Every service of the application, as start-up makes them, but keeping nothing: the
// session and the secure store live in memory, biometrics are never available.
class ScreenshotServices
{
public:
    ScreenshotServices(const QUrl &backendUrl, const QString &publishableKey);

    ThemePalette &palette() { return *m_owned.services().palette; }
    Navigator &navigator() { return *m_owned.services().navigator; }

    // Signs in, loads the salt and, with a master password, unlocks and warms the keys.
    QCoro::Task<void> signIn(ScreenshotAccount account);
    void publish() const { m_owned.publish(); }

private:
    OwnedServices m_owned;
};
