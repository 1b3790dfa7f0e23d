// The health report of a 10,000-entry vault (weak, reused, old, score) runs on the UI
// thread on every redraw, so it must fit in one 16 ms frame. Two references from the same
// run: a bare loop doing only a length check per entry, and one regular-expression match
// per entry.
#include "core/health/health_score.h"
#include "core/health/password_rating_cache.h"
#include "core/health/security_health_report.h"

#include <QRegularExpression>

#include <benchmark/benchmark.h>

namespace {

constexpr int kEntries = 10000;

// A vault shaped like a real one: mostly generated passwords, some short or simple ones,
// a few shared; creation times as the backend renders them, spread over three years.
QList<Passwords> makeVault(const QString &timeFormat)
{
    QList<Passwords> list;
    list.reserve(kEntries);
    const QDateTime start(QDate(2022, 1, 1), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < kEntries; ++i) {
        Passwords p;
        p.id = i + 1;
        p.provider = QStringLiteral("Provider %1").arg(i);
        p.username = QStringLiteral("user%1@example.org").arg(i);
        p.category = QStringLiteral("Login");
        switch (i % 10) {
        case 0:
            p.password = QStringLiteral("summer%1").arg(i % 50); // weak, shared
            break;
        case 1:
            p.password = QStringLiteral("Passw0rd%1").arg(i); // three classes
            break;
        default:
            p.password = QStringLiteral("k7#Qm!x2Vp%1$Lz9").arg(i); // very strong
        }
        p.creato = start.addSecs(qint64(i) * 9461).toString(timeFormat);
        p.modificato = p.creato;
        list.append(p);
    }
    return list;
}

// Creation times with an offset, as PostgreSQL renders them.
const QList<Passwords> &vault()
{
    static const QList<Passwords> entries = makeVault(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'000+00:00'"));
    return entries;
}

// Creation times without a zone, read as local time: the slower path of the date rule.
const QList<Passwords> &vaultWithLocalTimes()
{
    static const QList<Passwords> entries = makeVault(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return entries;
}

const QDateTime kNow(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

void runHealthReport(benchmark::State &state, const QList<Passwords> &entries)
{
    for (auto _ : state) {
        const SecurityHealthReport report = buildSecurityHealthReport(entries, kNow);
        const int score = vaultHealthScore(report, std::nullopt);
        benchmark::DoNotOptimize(score);
    }
    state.counters["entries"] = kEntries;
}

void healthReportAndScore(benchmark::State &state)
{
    runHealthReport(state, vault());
}

void healthReportLocalTimes(benchmark::State &state)
{
    runHealthReport(state, vaultWithLocalTimes());
}

// As the dashboard keeps it: the ratings of the last delivery kept by row and change, and
// each delivery changes one entry (alternately one of two versions of it).
void healthReportOneEntryChanged(benchmark::State &state)
{
    QList<Passwords> before = vault();
    QList<Passwords> after = before;
    after[0].password = QStringLiteral("Changed#Pass9word");
    after[0].modificato = QStringLiteral("2025-01-01T12:00:00.000000+00:00");
    PasswordRatingCache ratings;
    (void)buildSecurityHealthReport(before, kNow, &ratings);
    const qsizetype warmed = ratings.computed();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        const SecurityHealthReport report = buildSecurityHealthReport(flip ? after : before, kNow, &ratings);
        const int score = vaultHealthScore(report, std::nullopt);
        benchmark::DoNotOptimize(score);
    }
    state.counters["estimated"] = double(ratings.computed() - warmed) / double(state.iterations());
}

void referenceLengthCheck(benchmark::State &state)
{
    const QList<Passwords> &entries = vault();
    for (auto _ : state) {
        int long_enough = 0;
        for (const Passwords &entry : entries)
            long_enough += entry.password.size() >= 10;
        benchmark::DoNotOptimize(long_enough);
    }
}

void referenceOneRegexMatch(benchmark::State &state)
{
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    const QList<Passwords> &entries = vault();
    for (auto _ : state) {
        int matched = 0;
        for (const Passwords &entry : entries)
            matched += digit.match(entry.password).hasMatch();
        benchmark::DoNotOptimize(matched);
    }
}

} // namespace

BENCHMARK(healthReportAndScore)->Unit(benchmark::kMillisecond);
BENCHMARK(healthReportLocalTimes)->Unit(benchmark::kMillisecond);
BENCHMARK(healthReportOneEntryChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(referenceLengthCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(referenceOneRegexMatch)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
