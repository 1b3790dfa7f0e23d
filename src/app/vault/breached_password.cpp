/*
 * Looks a password up in the results kept from the last breach check and words the warning for a
 * hit.
 */
#include "app/vault/breached_password.h"

#include "app/state/breach_check_cache.h"

std::optional<qint64> breachedPassword(const AppServices &services, const QString &password)
{
    if (!services.breaches || password.isEmpty() || !services.breaches->results())
        return std::nullopt;
    // Stops at the first breached outcome whose password is equal, case included, and returns that
    // outcome's count.
    for (const BreachCheckOutcome &outcome : *services.breaches->results()) {
        if (outcome.isBreached() && outcome.entry.password == password)
            return outcome.breachCount;
    }
    return std::nullopt;
}

QString compromisedAdvice(qint64 breaches)
{
    return breaches == 1
        ? QStringLiteral("Password compromessa: trovata in una violazione nota, cambiala subito")
        : QStringLiteral("Password compromessa: trovata in %1 violazioni note, cambiala subito").arg(breaches);
}
