/*
 * Looks up one password for each group that groupByPassword returns, strictly one after another,
 * and gives the answer to every entry of that group. A failed lookup is recorded in the outcomes
 * and the run continues.
 */
#include "core/health/breach_check.h"

#include "core/health/password_groups.h"

#include <QCoroTimer>

#include <exception>

namespace {

QCoro::Task<> sleepOnTimer(std::chrono::milliseconds duration)
{
    co_await QCoro::sleepFor(duration);
}

} // namespace

// `service` is held by reference across suspensions, so it must outlive the task; the other
// arguments are kept in the coroutine itself.
QCoro::Task<QList<BreachCheckOutcome>> checkForBreaches(
    QList<Passwords> entries, BreachProgress onProgress, PwnedPasswordsService &service, BreachPause pause)
{
    if (!pause)
        pause = sleepOnTimer;
    const QList<QList<Passwords>> groups = groupByPassword(entries);
    const int total = int(groups.size());
    QList<BreachCheckOutcome> outcomes;
    for (int j = 0; j < total; ++j) {
        const QList<Passwords> &group = groups.at(j);
        std::optional<qint64> count;
        std::optional<QString> error;
        try {
            count = co_await service.breachCountFor(group.first().password);
            // A count of zero is still an answer; only an empty optional is a failure.
            if (!count)
                error = kBreachLookupFailed;
        } catch (const std::exception &failure) {
            error = QString::fromUtf8(failure.what());
        } catch (...) {
            error = kBreachLookupFailed;
        }
        for (const Passwords &entry : group)
            outcomes.append({entry, error ? std::nullopt : count, error});
        // Failed groups are reported too, so progress always reaches the total.
        if (onProgress)
            onProgress(j + 1, total);
        // Pauses fall only between lookups: three groups give two.
        if (j + 1 < total)
            co_await pause(kBreachLookupSpacing);
    }
    co_return outcomes;
}
