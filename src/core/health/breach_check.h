#pragma once

#include "core/health/pwned_passwords_service.h"
#include "core/vault/passwords.h"

#include <QCoroTask>
#include <QList>

#include <chrono>
#include <functional>
#include <optional>

// The breach result of one entry.
struct BreachCheckOutcome
{
    Passwords entry; // as decrypted when the check ran
    std::optional<qint64> breachCount; // none when the lookup failed
    std::optional<QString> error; // why the lookup failed

    // Found in the corpus. A failed lookup is neither breached nor clean.
    bool isBreached() const { return !error && breachCount.value_or(0) > 0; }
};

// The failure a lookup that gave no answer carries.
inline const QString kBreachLookupFailed = QStringLiteral("Controllo non riuscito");
// The pause between two lookups, so a large vault never floods the service.
inline constexpr std::chrono::milliseconds kBreachLookupSpacing {120};

// Called with (distinct passwords done, distinct passwords in all) after each lookup.
using BreachProgress = std::function<void(int done, int total)>;
// Waits the given time; a test passes one that records instead of sleeping.
using BreachPause = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

// Looks every distinct non-empty password up once, strictly one after another with
// kBreachLookupSpacing between two lookups (none after the last), and gives one outcome
// per entry, grouped by password in order of first appearance. Entries with an empty
// password get no outcome. A failed lookup marks its entries and the run goes on.
// `service` must outlive the returned task; an empty `pause` waits on a timer.
QCoro::Task<QList<BreachCheckOutcome>> checkForBreaches(
    QList<Passwords> entries, BreachProgress onProgress, PwnedPasswordsService &service, BreachPause pause = {});
