#include "support/server_process.h"

#include <csignal>
#include <regex>
#include <stdexcept>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

ServerProcess::ServerProcess(std::vector<std::string> extraArgs, std::chrono::milliseconds startTimeout)
{
    std::vector<std::string> args{VELANDRA_SERVER_BINARY, "--listen", "127.0.0.1:0"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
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
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        throw std::runtime_error(std::string("cannot start ") + argv[0]);
    }
    m_reader = std::thread([this, fd = pipeFds[0]] { readOutput(fd); });

    static const std::regex listening(R"(listening on http://127\.0\.0\.1:(\d+))");
    std::unique_lock lock(m_mutex);
    std::smatch match;
    const bool started = m_changed.wait_for(lock, startTimeout, [&] {
        return std::regex_search(m_output, match, listening) || m_outputClosed;
    });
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
    if (m_pid > 0)
        kill();
    if (m_reader.joinable())
        m_reader.join();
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
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    return status;
}

int ServerProcess::terminate()
{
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
