// The vault lists sort and search the whole decrypted vault on every redraw. Reference
// from the same run: std::sort of the same number of plain integers.
#include "core/vault/vault_view.h"

#include <QDateTime>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

// The integer reference uses this count too, so its time and the vault figures cover the same
// number of elements.
constexpr int kEntries = 10000;

// Entries in a shuffled order, with PostgreSQL-style creation times, usernames and notes
// (a third of them with accented words, which take the slower folding path).
const QList<Passwords> &vault()
{
    static const QList<Passwords> entries = [] {
        QList<Passwords> list;
        // The fixed seed gives every run the same vault; each entry draws its provider number
        // first and its date second, so reordering the draws changes the data.
        std::mt19937 shuffle(7);
        const QDateTime start(QDate(2022, 1, 1), QTime(9, 0), Qt::UTC);
        for (int i = 0; i < kEntries; ++i) {
            Passwords p;
            p.id = i + 1;
            p.provider = QStringLiteral("Provider %1").arg(shuffle() % 100000);
            p.category = QStringLiteral("Login");
            p.username = QStringLiteral("utente%1@example.org").arg(i);
            p.notes = i % 3 == 0 ? QStringLiteral("Caff\u00e8 in citt\u00e0, tessera %1").arg(i)
                                 : QStringLiteral("Nessuna nota");
            // Offsets stay below 100,000,000 s, about 3.2 years, so dates run from January 2022 to
            // early March 2025; the quoted 000 pads milliseconds to six digits, as in
            // 2022-01-01T09:00:00.000000+00:00.
            p.creato = start.addSecs(qint64(shuffle() % 100000000))
                           .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'000+00:00'"));
            list.append(p);
        }
        return list;
    }();
    return entries;
}

void sortBy(benchmark::State &state, const QString &key)
{
    for (auto _ : state) {
        // Each iteration needs a fresh copy, or later ones would sort an already sorted list; the
        // copying counts in the measured time.
        QList<Passwords> shown = vault();
        vault_view::sortPasswords(shown, false, key);
        benchmark::DoNotOptimize(shown.data());
    }
}

void sortByDate(benchmark::State &state)
{
    sortBy(state, QStringLiteral("Data"));
}

void sortByProvider(benchmark::State &state)
{
    sortBy(state, QStringLiteral("Provider"));
}

void search(benchmark::State &state, const QString &query)
{
    for (auto _ : state) {
        const QList<Passwords> found = vault_view::searchPasswords(vault(), query);
        benchmark::DoNotOptimize(found.size());
    }
}

void searchFewMatches(benchmark::State &state)
{
    // Fits providers whose number starts with 12: 1,111 of the 100,000 possible values (12,
    // 120-129, 1200-1299, 12000-12999), so about 111 of the 10,000 entries.
    search(state, QStringLiteral("ider 12"));
}

void searchAccentFree(benchmark::State &state)
{
    // The notes spell the word with an accent, so this plain query finds them only through accent
    // folding.
    search(state, QStringLiteral("caffe"));
}

void referenceSortIntegers(benchmark::State &state)
{
    std::mt19937 random(7);
    std::vector<qint64> values(kEntries);
    for (qint64 &v : values)
        v = random();
    for (auto _ : state) {
        // Copied inside the timed loop, as sortBy does, so both figures include a copy.
        std::vector<qint64> copy = values;
        std::sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
}

} // namespace

BENCHMARK(sortByDate)->Unit(benchmark::kMillisecond);
BENCHMARK(sortByProvider)->Unit(benchmark::kMillisecond);
BENCHMARK(searchFewMatches)->Unit(benchmark::kMillisecond);
BENCHMARK(searchAccentFree)->Unit(benchmark::kMillisecond);
BENCHMARK(referenceSortIntegers)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
