// Reconnect soak: a signed-in user follows the live vault list of a real velandra-server
// (its own, on a free loopback port) while the realtime socket is dropped and opened again
// N times. Each cycle waits until the list's channel has rejoined and both fetches of the
// rows that follow a rejoin are back, so every reconnect runs the whole path a laptop
// waking up runs. Resident memory, heap in use and the objects under the realtime
// client are printed every tenth of the run; the reference is the same figures after a
// warm-up, in the same run. Figures go to bench/README.md.
//
// Usage: bench_realtime_reconnects [RECONNECTS]   (default 1000)
#include "../../tests/app/support/server_account.h"
#include "backend/client/live_rows.h"
#include "own_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <malloc.h>
#include <unistd.h>

namespace {
constexpr int kWarmUp = 50;
constexpr int kCycleTimeoutMs = 30000;

struct Sample
{
    int reconnects;
    long rssKiB;
    long heapKiB;
    qsizetype objects;
};

long residentKiB()
{
    long pages = 0;
    long resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long heapInUseKiB()
{
    return static_cast<long>(mallinfo2().uordblks / 1024);
}

// Runs the event loop until `done` holds; false when `timeoutMs` passes first.
bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || elapsed.hasExpired(timeoutMs))
            loop.quit();
    });
    poll.start(1);
    if (!done())
        loop.exec();
    return done();
}

// Counts a fetch of the rows while it runs.
QCoro::Task<QJsonArray> countedFetch(QCoro::Task<QJsonArray> fetch, int &started, int &inFlight)
{
    ++started;
    ++inFlight;
    std::exception_ptr failure;
    QJsonArray rows;
    try {
        rows = co_await fetch;
    } catch (...) {
        failure = std::current_exception();
    }
    --inFlight;
    if (failure)
        std::rethrow_exception(failure);
    co_return rows;
}

int soak(int reconnects)
{
    OwnServer server;
    ServerAccount account;
    account.register_();
    RealtimeClient &realtime = account.client.realtime();
    RestClient &rest = account.client.rest();
    const QString uid = account.userId();

    // The vault list as the application follows it, with its fetches counted: every rejoin
    // fetches twice (on the join and once the subscription is in place), so a cycle is over
    // when both have started and none is on its way.
    int started = 0;
    int inFlight = 0;
    const QJsonObject binding {{QStringLiteral("event"), QStringLiteral("*")},
        {QStringLiteral("schema"), QStringLiteral("public")}, {QStringLiteral("table"), QStringLiteral("passwords")},
        {QStringLiteral("filter"), QStringLiteral("uid=eq.") + uid}};
    const QString table = QStringLiteral("passwords");
    const QList<EqFilter> ofUser {{QStringLiteral("uid"), uid}};
    LiveRows rows(realtime, QStringLiteral("passwords:soak"), binding, QStringLiteral("id"),
        [&] { return countedFetch(rest.select(table, QStringLiteral("*"), ofUser), started, inFlight); });
    QObject::connect(&rows, &LiveRows::failed,
        [](const QString &text) { std::fprintf(stderr, "live rows failed: %s\n", qPrintable(text)); });
    // The construction fetches once before the first join.
    if (!waitUntil([&] { return started >= 3 && inFlight == 0; }, kCycleTimeoutMs))
        throw std::runtime_error("the live list never settled");

    auto cycle = [&] {
        const int before = started;
        realtime.reconnect();
        if (!waitUntil([&] { return started >= before + 2 && inFlight == 0; }, kCycleTimeoutMs))
            throw std::runtime_error("no rejoin and fetch after a reconnect");
    };
    auto sample = [&](int done) {
        return Sample {done, residentKiB(), heapInUseKiB(), realtime.findChildren<QObject *>().size()};
    };

    for (int i = 0; i < kWarmUp; ++i)
        cycle();
    QElapsedTimer elapsed;
    elapsed.start();
    std::vector<Sample> samples {sample(0)};
    const int step = std::max(1, reconnects / 10);
    for (int i = 1; i <= reconnects; ++i) {
        cycle();
        if (i % step == 0 || i == reconnects)
            samples.push_back(sample(i));
    }

    std::printf("%d reconnects after %d of warm-up, %.1f s (%.1f ms each)\n", reconnects, kWarmUp,
        elapsed.elapsed() / 1000.0, static_cast<double>(elapsed.elapsed()) / reconnects);
    std::printf("%10s %10s %10s %10s\n", "reconnects", "RSS KiB", "heap KiB", "objects");
    for (const Sample &s : samples)
        std::printf("%10d %10ld %10ld %10lld\n", s.reconnects, s.rssKiB, s.heapKiB, static_cast<long long>(s.objects));
    const Sample &first = samples.front();
    const Sample &last = samples.back();
    std::printf("growth per reconnect: RSS %.2f KiB, heap %.2f KiB, objects %lld\n",
        static_cast<double>(last.rssKiB - first.rssKiB) / reconnects,
        static_cast<double>(last.heapKiB - first.heapKiB) / reconnects,
        static_cast<long long>(last.objects - first.objects));
    // A leaked socket costs several KiB: a heap that grows by a whole KiB per reconnect
    // means something is left behind on every cycle.
    return last.objects == first.objects && last.heapKiB - first.heapKiB < reconnects ? 0 : 1;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int reconnects = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    try {
        return soak(reconnects);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_realtime_reconnects: %s\n", error.what());
        return 2;
    }
}
