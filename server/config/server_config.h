#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// How velandra-server is started: command-line flags, each with a VELANDRA_SERVER_*
// environment variable as fallback. Flags win over the environment.
struct ServerConfig
{
    std::string listenAddress = "127.0.0.1";
    std::uint16_t listenPort = 54321;
    std::string dataDir;
    unsigned threads = 2;
};

struct ServerConfigResult
{
    std::optional<ServerConfig> config; // empty when the process should exit
    int exitCode = 0;                    // for an early exit: 0 after --help, 2 on a bad setting
    std::string message;                 // help text or the error, naming the setting
};

using EnvironmentLookup = std::function<std::optional<std::string>(const std::string &name)>;

ServerConfigResult parseServerConfig(const std::vector<std::string> &args, const EnvironmentLookup &env);
std::string serverHelpText();
