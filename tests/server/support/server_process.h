#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// A temporary folder removed with everything in it when it goes out of scope.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

// Runs the real velandra-server binary as a child process listening on 127.0.0.1 with a
// free port, and stops it when it goes out of scope. Its standard output is collected.
// Unless the arguments name a --data-dir, it gets a fresh temporary one, removed at the
// end. When the suite runs against PostgreSQL (see test_database.h) and the arguments name
// no --database, it gets a database of the test cluster tied to its data folder. Test
// settings come first (cheap password hashing, no rate or mail limits), so
// extra arguments can override them.
class ServerProcess
{
public:
    explicit ServerProcess(
        std::vector<std::string> extraArgs = {}, std::chrono::milliseconds startTimeout = std::chrono::seconds(20));
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    std::uint16_t port() const { return m_port; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    pid_t pid() const { return m_pid; }
    std::string output() const;
    const std::string &dataDir() const { return m_dataDir; }
    // The --database it runs on; empty for SQLite.
    const std::string &databaseUrl() const { return m_databaseUrl; }
    std::string publishableKey() const;
    std::string jwtSecret() const;
    // The one-time code of the newest mail to that address in the outbox ("" if none).
    std::string latestCodeFor(const std::string &email) const;
    // Every mail in the outbox to that address, oldest first, as written (headers and body).
    std::vector<std::string> mailsTo(const std::string &email) const;

    // SIGTERM and wait; returns the exit status as waitpid reports it.
    int terminate();
    // SIGKILL and wait.
    void kill();

private:
    void readOutput(int fd);
    int waitForExit();

    std::string m_dataDir;
    bool m_ownsDataDir = false;
    std::string m_databaseUrl;
    bool m_ownsDatabase = false;
    pid_t m_pid = -1;
    std::uint16_t m_port = 0;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_output;
    bool m_outputClosed = false;
};

// Another instance of the same service: its own data folder holding the first one's keys,
// as a deployment copies them to every machine, and the same database.
std::unique_ptr<ServerProcess> secondInstance(
    const ServerProcess &first, const TempDir &dataDir, std::vector<std::string> extraArgs = {});

// User and system CPU time a process has used so far, in seconds (from /proc).
double processCpuSeconds(pid_t pid);
