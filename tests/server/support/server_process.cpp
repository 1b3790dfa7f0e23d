/*
 * Starts a server binary as a child process, waits until it prints its listening address, and
 * cleans up the process, its data folder and its database afterwards. The constructor assembles
 * the arguments, spawns the child with its standard output on a pipe and gives the read end to a
 * thread running readOutput. That thread shares m_output and m_outputClosed with the other methods
 * under m_mutex, and m_changed wakes the constructor when either changes. Keys and mails are read
 * straight from files under the data folder. Both ways of stopping end in waitForExit, which reaps
 * the child and resets m_pid, so a second stop returns at once.
 */
#include "support/server_process.h"

#include "support/test_database.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {
std::string makeTempDir()
{
    // mkdtemp replaces the six X in place, so this has to be a writable array and not a pointer to
    // a literal.
    char pattern[] = "/tmp/velandra-server-test-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}
} // namespace

TempDir::TempDir()
    : m_path(makeTempDir())
{ }

TempDir::~TempDir()
{
    // The error_code overload keeps remove_all from throwing on a file system error, which in a
    // destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

ServerProcess::ServerProcess(std::vector<std::string> extraArgs, std::chrono::milliseconds startTimeout)
{
    // A bench may run another build of the server (before and after a change, in one run).
    const char *binary = std::getenv("VELANDRA_SERVER_UNDER_TEST");
    // An empty variable counts as unset. Port 0 lets the kernel pick a free port, which is read
    // back from the output further down.
    std::vector<std::string> args {binary && *binary ? binary : VELANDRA_SERVER_BINARY, "--listen", "127.0.0.1:0",
        "--password-hash-cost", "minimal", "--auth-rate-limit", "1000000", "--refresh-rate-limit", "1000000",
        "--email-interval-seconds", "0", "--code-guesses-per-address", "100000"};
    // A --data-dir counts only when a value follows it. A named folder stays after the destructor,
    // because m_ownsDataDir remains false, and its option is not added here since extraArgs
    // already carry it.
    const auto named = std::find(extraArgs.begin(), extraArgs.end(), "--data-dir");
    if (named != extraArgs.end() && std::next(named) != extraArgs.end()) {
        m_dataDir = *std::next(named);
    } else {
        m_dataDir = makeTempDir();
        m_ownsDataDir = true;
        args.insert(args.end(), {"--data-dir", m_dataDir});
    }
    const auto database = std::find(extraArgs.begin(), extraArgs.end(), "--database");
    if (database != extraArgs.end() && std::next(database) != extraArgs.end()) {
        m_databaseUrl = *std::next(database);
    } else if (const auto cluster = testClusterUrl()) {
        // The folder's name is the key, so a later process over the same folder computes the same
        // key and gets the same database. It is dropped at the end only if the folder is ours too.
        m_databaseUrl = ensureTestDatabase(*cluster, std::filesystem::path(m_dataDir).filename().string());
        m_ownsDatabase = m_ownsDataDir;
        args.insert(args.end(), {"--database", m_databaseUrl});
    }
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // argv points into the strings of args, so args must not change between here and the spawn.
    // The null entry ends the list, as posix_spawn requires.
    std::vector<char *> argv;
    for (auto &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write end: while that stayed open, the reader would never see
    // the end of the output after the child exits.
    close(pipeFds[1]);
    // posix_spawn returns the error number instead of setting errno. The reader thread does not
    // exist yet, so the read end is closed here.
    if (rc != 0) {
        close(pipeFds[0]);
        throw std::runtime_error(std::string("cannot start ") + argv[0]);
    }
    m_reader = std::thread([this, fd = pipeFds[0]] { readOutput(fd); });

    static const std::regex listening(R"(listening on http://127\.0\.0\.1:(\d+))");
    std::unique_lock lock(m_mutex);
    std::smatch match;
    // The predicate runs with m_mutex held. A server that exits early ends the wait through
    // m_outputClosed instead of using up the timeout. match points into m_output, so the lock must
    // stay held until the port has been taken from it.
    const bool started = m_changed.wait_for(
        lock, startTimeout, [&] { return std::regex_search(m_output, match, listening) || m_outputClosed; });
    if (!started || match.empty()) {
        const std::string output = m_output;
        lock.unlock();
        kill();
        throw std::runtime_error("velandra-server did not start; its output:\n" + output);
    }
    m_port = static_cast<std::uint16_t>(std::stoi(match[1].str()));
}

ServerProcess::~ServerProcess()
{
    // The order matters: killing the child closes its end of the pipe, which lets the reader
    // finish and the join return. The database and the folder go only once the process is gone.
    if (m_pid > 0)
        kill();
    if (m_reader.joinable())
        m_reader.join();
    // The flag is set only where testClusterUrl gave a value, which the dereference relies on.
    if (m_ownsDatabase) {
        try {
            dropTestDatabase(*testClusterUrl(), std::filesystem::path(m_dataDir).filename().string());
        } catch (const std::exception &) {
            // the cluster goes away after the run anyway
        }
    }
    if (m_ownsDataDir) {
        std::error_code ignored;
        std::filesystem::remove_all(m_dataDir, ignored);
    }
}

namespace {
// A file that cannot be opened gives an empty string, not an error.
std::string firstLineOf(const std::filesystem::path &path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}
} // namespace

std::string ServerProcess::publishableKey() const
{
    return firstLineOf(std::filesystem::path(m_dataDir) / "publishable-key");
}

std::string ServerProcess::jwtSecret() const
{
    return firstLineOf(std::filesystem::path(m_dataDir) / "jwt-secret");
}

std::vector<std::string> ServerProcess::mailsTo(const std::string &email) const
{
    std::vector<std::filesystem::path> files;
    const auto outbox = std::filesystem::path(m_dataDir) / "outbox";
    // directory_iterator would throw on a missing folder; here that simply means no mail.
    if (!std::filesystem::exists(outbox))
        return {};
    for (const auto &entry : std::filesystem::directory_iterator(outbox)) {
        if (entry.path().extension() == ".eml")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end()); // names start with the time they were written
    std::vector<std::string> mails;
    for (const auto &file : files) {
        std::ifstream in(file);
        std::string text {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (text.find("\r\nTo: " + email + "\r\n") != std::string::npos)
            mails.push_back(std::move(text));
    }
    return mails;
}

std::string ServerProcess::latestCodeFor(const std::string &email) const
{
    // Six digits after a colon and a space, right at the end of a line: "code: 123456" gives
    // 123456.
    static const std::regex code(R"(: (\d{6})\r?\n)");
    const auto mails = mailsTo(email);
    // Goes from the newest mail backwards and passes over mails that hold no code.
    for (auto mail = mails.rbegin(); mail != mails.rend(); ++mail) {
        std::smatch match;
        if (std::regex_search(*mail, match, code))
            return match[1].str();
    }
    return {};
}

std::string ServerProcess::output() const
{
    std::lock_guard lock(m_mutex);
    return m_output;
}

void ServerProcess::readOutput(int fd)
{
    char buffer[4096];
    ssize_t n;
    // read blocks without the lock, which is held only while appending, so output() is not kept
    // waiting by a silent server. The loop ends at end of file or on an error.
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
        std::lock_guard lock(m_mutex);
        m_output.append(buffer, static_cast<std::size_t>(n));
        m_changed.notify_all();
    }
    close(fd);
    std::lock_guard lock(m_mutex);
    m_outputClosed = true;
    m_changed.notify_all();
}

int ServerProcess::waitForExit()
{
    int status = 0;
    // Repeated when a signal interrupts the wait. Resetting m_pid afterwards keeps a later kill()
    // from signalling a process number the system may have given to another process.
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
    m_pid = -1;
    return status;
}

int ServerProcess::terminate()
{
    // The child has already been reaped, so there is no status left to collect.
    if (m_pid <= 0)
        return -1;
    ::kill(m_pid, SIGTERM);
    return waitForExit();
}

void ServerProcess::kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    waitForExit();
}

std::unique_ptr<ServerProcess> secondInstance(
    const ServerProcess &first, const TempDir &dataDir, std::vector<std::string> extraArgs)
{
    // copy_file throws when the target exists, so dataDir must not hold these keys yet.
    for (const char *file : {"jwt-secret", "publishable-key"}) {
        const auto target = std::filesystem::path(dataDir.path()) / file;
        std::filesystem::copy_file(std::filesystem::path(first.dataDir()) / file, target);
        std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    // Naming both options means the new process owns neither the folder nor the database, so
    // dataDir and first have to outlive it.
    extraArgs.insert(extraArgs.end(), {"--data-dir", dataDir.path(), "--database", first.databaseUrl()});
    return std::make_unique<ServerProcess>(std::move(extraArgs));
}

double processCpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text {std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
    // Searching from the end copes with a name that itself holds a parenthesis: in "42 (a) b) S 1"
    // the fields start at S.
    std::istringstream fields(text.substr(text.rfind(')') + 2)); // the name may hold spaces
    std::string skipped;
    // The state is field 3 and utime field 14, which leaves 11 fields to skip.
    for (int i = 0; i < 11; ++i) // state ... cmajflt: the fields before utime
        fields >> skipped;
    double user = 0;
    double system = 0;
    fields >> user >> system;
    // Both times are in clock ticks: at 100 ticks a second, 150 and 50 give 2.0 seconds.
    return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}
