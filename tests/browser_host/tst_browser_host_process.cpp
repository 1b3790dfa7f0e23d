// The real velandra-browser-host, started as a browser starts it, against a socket that
// plays the app.
#include "browser_host/frame_codec.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The struct has no destructor: it neither closes its descriptors nor waits for the process.
// Closing toHost is how a test tells the host that the browser has gone.
struct Host
{
    pid_t pid = -1;
    int toHost = -1; // the host's stdin
    int fromHost = -1; // its stdout
    int log = -1; // its stderr
};

Host startHost(const fs::path &runtimeDir)
{
    int in[2], out[2], err[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        // The copies on 0, 1 and 2 outlive the loop that closes the six originals. A leftover
        // in[1] in the child would keep its own standard input from ever reaching end of file.
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            close(fd);
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        execl(VELANDRA_BROWSER_HOST, VELANDRA_BROWSER_HOST, "chrome-extension://test/", nullptr);
        // Reached only when execl fails. 127 differs from the 0 and 1 the tests expect, and _exit
        // skips the exit handlers inherited from the test process.
        _exit(127);
    }
    // While the test itself held out[1] or err[1], reads from the other end would block instead of
    // ending when the host exits.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    return {pid, in[1], out[0], err[0]};
}

std::string readAll(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

// A stream may give fewer bytes than asked for, so the loop goes on until size is reached. End of
// stream or an error gives false, with bytes already resized and perhaps partly filled.
bool readExactly(int fd, std::string &bytes, std::size_t size)
{
    bytes.resize(size);
    std::size_t have = 0;
    while (have < size) {
        const ssize_t got = read(fd, bytes.data() + have, size - have);
        if (got <= 0)
            return false;
        have += static_cast<std::size_t>(got);
    }
    return true;
}

// One frame's payload, or empty at end of stream.
std::string readFrame(int fd)
{
    std::string header, payload;
    if (!readExactly(fd, header, 4))
        return {};
    std::uint32_t length = 0;
    memcpy(&length, header.data(), 4);
    return readExactly(fd, payload, length) ? payload : std::string();
}

void writeBytes(int fd, const std::string &bytes)
{
    // ASSERT_EQ leaves only this helper, so after a short write the calling test goes on, though
    // marked as failed.
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Waits for the process to end, and gives -1 for one that was ended by a signal.
int exitCode(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int listenAt(const fs::path &path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    EXPECT_EQ(listen(fd, 4), 0);
    return fd;
}

class BrowserHostProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Writing to a host that has already exited then fails with an error instead of killing
        // the test process.
        signal(SIGPIPE, SIG_IGN);
        char pattern[] = "/tmp/velandra-host-XXXXXX";
        runtime = mkdtemp(pattern);
        fs::create_directory(runtime / "velandra");
        fs::permissions(runtime / "velandra", fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(runtime); }
    fs::path socketPath() const { return runtime / "velandra" / "browser.sock"; }
    fs::path runtime;
};

} // namespace

TEST_F(BrowserHostProcess, RelaysFramesBothWaysUntilTheBrowserCloses)
{
    // Listening comes before the start, so the host's connection can queue until accept takes it.
    const int server = listenAt(socketPath());
    Host host = startHost(runtime);
    const int app = accept(server, nullptr, nullptr);
    ASSERT_GE(app, 0);

    writeBytes(host.toHost, browserframe::encode(R"({"type":"hello"})"));
    EXPECT_EQ(readFrame(app), R"({"type":"hello"})");
    writeBytes(app, browserframe::encode(R"({"type":"challenge"})"));
    EXPECT_EQ(readFrame(host.fromHost), R"({"type":"challenge"})");

    close(host.toHost);
    EXPECT_EQ(readFrame(app), ""); // the host let go of the app
    EXPECT_EQ(exitCode(host.pid), 0);
    close(app);
    close(server);
}

TEST_F(BrowserHostProcess, ClosesBothSidesOnAnOversizedFrameAndLogsWhy)
{
    const int server = listenAt(socketPath());
    Host host = startHost(runtime);
    const int app = accept(server, nullptr, nullptr);
    // Four length bytes are all that is sent, 1048577 in value and with no payload, so the refusal
    // has to come from the length alone.
    std::uint32_t length = browserframe::kMaxPayloadBytes + 1;
    writeBytes(host.toHost, std::string(reinterpret_cast<const char *>(&length), 4));
    EXPECT_EQ(readFrame(app), "");
    EXPECT_EQ(exitCode(host.pid), 1);
    EXPECT_NE(readAll(host.log).find("frame longer than 1 MiB from the browser"), std::string::npos);
    close(host.toHost);
    close(app);
    close(server);
}

TEST_F(BrowserHostProcess, SaysSoWhenTheAppIsNotRunning)
{
    // The velandra folder exists but holds no socket, so the host has nothing to connect to.
    Host host = startHost(runtime);
    EXPECT_EQ(exitCode(host.pid), 1);
    EXPECT_NE(readAll(host.log).find("the app is not running"), std::string::npos);
    EXPECT_EQ(readFrame(host.fromHost), "");
    close(host.toHost);
}

TEST_F(BrowserHostProcess, RefusesAnAppOfAnotherUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a listener as another user";
    // A folder everyone may write to, so that another user can place the socket at all.
    fs::permissions(runtime, fs::perms::all);
    // mkdtemp gives its folder to the owner alone, so both levels must be opened for the other
    // user to reach the socket's place.
    fs::permissions(runtime / "velandra", fs::perms::all);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t other = fork();
    if (other == 0) {
        // The group goes first: once the root user id is given up, the process may no longer
        // change its group.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const int fd = listenAt(socketPath());
        chmod(socketPath().c_str(), 0666);
        // This byte tells the parent that the socket is listening; starting the host earlier could
        // end in "not running" instead.
        if (write(ready[1], "r", 1) != 1)
            _exit(3);
        const int connection = accept(fd, nullptr, nullptr);
        char byte;
        while (read(connection, &byte, 1) > 0) { }
        _exit(0);
    }
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    Host host = startHost(runtime);
    EXPECT_EQ(exitCode(host.pid), 1);
    EXPECT_NE(readAll(host.log).find("belongs to another user"), std::string::npos);
    close(host.toHost);
    // The child waits in accept and then reads until its peer closes, so this returns only if the
    // host connects before it judges the owner.
    EXPECT_EQ(exitCode(other), 0);
}
