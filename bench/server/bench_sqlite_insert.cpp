// The reference for the server's insert: the same row inserted with the SQLite C API alone,
// one row per transaction, in WAL mode with synchronous=FULL as the server runs it, into a
// table of the same shape. Prints the CPU time (user + system) and the wall time per insert.
//
//   bench_sqlite_insert [N]    N inserts (default 2000) into a fresh file in a temporary folder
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

void check(int status, sqlite3 *db)
{
    if (status != SQLITE_OK && status != SQLITE_DONE && status != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}
} // namespace

int main(int argc, char *argv[])
{
    const int inserts = argc > 1 ? std::atoi(argv[1]) : 2000;
    const auto folder = std::filesystem::temp_directory_path() / ("bench-sqlite-insert-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    sqlite3 *db = nullptr;
    try {
        check(sqlite3_open((folder / "bench.sqlite3").c_str(), &db), db);
        check(sqlite3_exec(db,
                  "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;"
                  "CREATE TABLE passwords (id INTEGER PRIMARY KEY AUTOINCREMENT, uid TEXT NOT NULL, username TEXT, "
                  "provider TEXT, password TEXT, notes TEXT, category TEXT, creato TEXT NOT NULL) STRICT;"
                  "CREATE INDEX passwords_uid ON passwords(uid);",
                  nullptr, nullptr, nullptr),
            db);
        sqlite3_stmt *insert = nullptr;
        check(sqlite3_prepare_v2(db,
                  "INSERT INTO passwords (uid, username, provider, password, notes, category, creato) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING *",
                  -1, &insert, nullptr),
            db);
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = cpuSeconds();
        for (int i = 0; i < inserts; ++i) {
            const char *values[] = {"9b2c1a56-0000-4000-8000-000000000001", "u", "v3:p", "v3:x", "v3:n", "v3:c",
                "2027-01-04T10:00:00.000000+00:00"};
            for (int v = 0; v < 7; ++v)
                sqlite3_bind_text(insert, v + 1, values[v], -1, SQLITE_STATIC);
            while (sqlite3_step(insert) == SQLITE_ROW) { }
            check(sqlite3_reset(insert), db);
        }
        const double cpu = cpuSeconds() - cpuStart;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        sqlite3_finalize(insert);
        std::printf("raw SQLite insert (WAL, synchronous=FULL, one row per transaction), %d inserts: "
                    "%.1f us CPU, %.1f us wall per insert\n",
            inserts, cpu * 1e6 / inserts, wall * 1e6 / inserts);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_sqlite_insert: %s\n", e.what());
        sqlite3_close(db);
        std::filesystem::remove_all(folder);
        return 1;
    }
    sqlite3_close(db);
    std::filesystem::remove_all(folder);
    return 0;
}
