// The references for the server's insert and select: the same statements with the SQLite C
// API alone, in WAL mode with synchronous=FULL as the server runs it, on a table of the
// same shape. The insert: one row per transaction. The select: one user's 100 rows, every
// column read. Prints the CPU time (user + system) and the wall time of each.
//
//   bench_sqlite_raw [N]    N inserts (default 2000), then N selects, in a fresh file in a
//                           temporary folder
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct PerRun
{
    double cpuMicros = 0;
    double wallMicros = 0;
};

// Runs `once` n times; its CPU and wall time per run.
template<typename Fn> PerRun timed(int n, Fn &&once)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = cpuSeconds();
    for (int i = 0; i < n; ++i)
        once();
    const double cpu = cpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return {cpu * 1e6 / n, wall * 1e6 / n};
}

void check(int status, sqlite3 *db)
{
    if (status != SQLITE_OK && status != SQLITE_DONE && status != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}
void exec(sqlite3 *db, const char *sql)
{
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
}

sqlite3_stmt *prepared(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db);
    return statement;
}
} // namespace

int main(int argc, char *argv[])
{
    const int inserts = argc > 1 ? std::atoi(argv[1]) : 2000;
    const auto folder = std::filesystem::temp_directory_path() / ("bench-sqlite-raw-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    sqlite3 *db = nullptr;
    try {
        check(sqlite3_open((folder / "bench.sqlite3").c_str(), &db), db);
        exec(db,
            "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;"
            "CREATE TABLE passwords (id INTEGER PRIMARY KEY AUTOINCREMENT, uid TEXT NOT NULL, username TEXT, "
            "provider TEXT, password TEXT, notes TEXT, category TEXT, creato TEXT NOT NULL) STRICT;"
            "CREATE INDEX passwords_uid ON passwords(uid);");
        sqlite3_stmt *insert = prepared(db,
            "INSERT INTO passwords (uid, username, provider, password, notes, category, creato) "
            "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING *");
        const PerRun insertion = timed(inserts, [&] {
            const char *values[] = {"9b2c1a56-0000-4000-8000-000000000001", "u", "v3:p", "v3:x", "v3:n", "v3:c",
                "2027-01-04T10:00:00.000000+00:00"};
            for (int v = 0; v < 7; ++v)
                sqlite3_bind_text(insert, v + 1, values[v], -1, SQLITE_STATIC);
            while (sqlite3_step(insert) == SQLITE_ROW) { }
            check(sqlite3_reset(insert), db);
        });
        sqlite3_finalize(insert);
        std::printf("raw SQLite insert (WAL, synchronous=FULL, one row per transaction), %d inserts: "
                    "%.1f us CPU, %.1f us wall per insert\n",
            inserts, insertion.cpuMicros, insertion.wallMicros);

        // 100 rows of one user among the others, as the server's select reads them.
        exec(db,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
            "INSERT INTO passwords (uid, username, provider, password, notes, category, creato) "
            "SELECT 'reader', 'u' || i, 'v3:600000:' || hex(randomblob(18)) || ':' || hex(randomblob(33)), "
            "'v3:x', 'v3:y', 'v3:z', '2027-01-04T10:00:00.000000+00:00' FROM n");
        sqlite3_stmt *select = prepared(db,
            "SELECT id, uid, username, provider, password, notes, category, creato FROM passwords "
            "WHERE uid = ? ORDER BY id");
        std::size_t bytes = 0;
        const PerRun selection = timed(inserts, [&] {
            sqlite3_bind_text(select, 1, "reader", -1, SQLITE_STATIC);
            while (sqlite3_step(select) == SQLITE_ROW) {
                for (int c = 0; c < 8; ++c)
                    bytes += static_cast<std::size_t>(sqlite3_column_bytes(select, c));
            }
            check(sqlite3_reset(select), db);
        });
        sqlite3_finalize(select);
        std::printf(
            "raw SQLite select of 100 rows, %d selects (%zu bytes read): %.1f us CPU, %.1f us wall per select\n",
            inserts, bytes, selection.cpuMicros, selection.wallMicros);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_sqlite_raw: %s\n", e.what());
        sqlite3_close(db);
        std::filesystem::remove_all(folder);
        return 1;
    }
    sqlite3_close(db);
    std::filesystem::remove_all(folder);
    return 0;
}
