/*
 * Holds the process's single published set of service pointers. publish() overwrites that set, and
 * current() and forQml() read it. missing() instead inspects the instance it is called on, so a
 * set can be checked before it is published.
 */
#include "app/shell/app_services.h"

#include <QtGlobal>

namespace {
AppServices &published()
{
    // Constructed on first use, so reading it before any publish() yields null pointers.
    static AppServices services;
    return services;
}
} // namespace

// A service added to the struct must be added to missing() too.
static_assert(sizeof(AppServices) == 22 * sizeof(void *));

QStringList AppServices::missing() const
{
    // Each pointer is paired with its name as an untyped address, letting one loop test services
    // of unrelated classes.
    const std::pair<const void *, const char *> services[] = {
        {backend, "backend"},
        {navigator, "navigator"},
        {notices, "notices"},
        {palette, "palette"},
        {theme, "theme"},
        {masterPassword, "masterPassword"},
        {salt, "salt"},
        {savedAccounts, "savedAccounts"},
        {trayWindow, "trayWindow"},
        {breaches, "breaches"},
        {iconPreferences, "iconPreferences"},
        {timeouts, "timeouts"},
        {autostart, "autostart"},
        {biometric, "biometric"},
        {accountChange, "accountChange"},
        {clipboard, "clipboard"},
        {timers, "timers"},
        {updates, "updates"},
        {browserPrompts, "browserPrompts"},
        {browserPairings, "browserPairings"},
        {keySweep, "keySweep"},
        {generatorSettings, "generatorSettings"},
    };
    QStringList names;
    for (const auto &[service, name] : services) {
        if (!service)
            names << QString::fromLatin1(name);
    }
    return names;
}

const AppServices &AppServices::current()
{
    return published();
}

void AppServices::publish(const AppServices &services)
{
    // Copies the pointers, not the services: references from current() see the new set, while
    // copies of the struct keep the old one.
    published() = services;
}

void AppServices::failMissing(const char *type)
{
    qFatal("QML asked for %s, which was not published in the service context", type);
}
