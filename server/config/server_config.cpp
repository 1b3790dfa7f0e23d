#include "config/server_config.h"

#include <charconv>

namespace {

struct Setting
{
    const char *flag;
    const char *variable;
    const char *help;
    // Applies a value; returns an error text, empty on success.
    std::string (*apply)(ServerConfig &, const std::string &);
};

std::string applyListen(ServerConfig &config, const std::string &value)
{
    const auto colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return "expected HOST:PORT";
    unsigned port = 0;
    const char *first = value.data() + colon + 1;
    const char *last = value.data() + value.size();
    const auto [end, ec] = std::from_chars(first, last, port);
    if (ec != std::errc() || end != last || port > 65535)
        return "the port must be a number from 0 to 65535";
    std::string host = value.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    config.listenAddress = host;
    config.listenPort = static_cast<std::uint16_t>(port);
    return {};
}

std::string applyDataDir(ServerConfig &config, const std::string &value)
{
    if (value.empty())
        return "must not be empty";
    config.dataDir = value;
    return {};
}

std::string applyThreads(ServerConfig &config, const std::string &value)
{
    unsigned threads = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), threads);
    if (ec != std::errc() || end != value.data() + value.size() || threads == 0 || threads > 256)
        return "must be a number from 1 to 256";
    config.threads = threads;
    return {};
}

const Setting kSettings[] = {
    {"--listen", "VELANDRA_SERVER_LISTEN", "address and port to serve on (default 127.0.0.1:54321; port 0 picks a free one)", applyListen},
    {"--data-dir", "VELANDRA_SERVER_DATA_DIR", "folder for the database, keys and outbox (default ./velandra-data)", applyDataDir},
    {"--threads", "VELANDRA_SERVER_THREADS", "worker threads (default 2)", applyThreads},
};

} // namespace

std::string serverHelpText()
{
    std::string text = "Usage: velandra-server [options]\n\nOptions (each also read from its environment variable):\n";
    for (const Setting &s : kSettings)
        text += "  " + std::string(s.flag) + " VALUE\n      " + s.help + "\n      env: " + s.variable + "\n";
    text += "  --help\n      show this text\n";
    return text;
}

ServerConfigResult parseServerConfig(const std::vector<std::string> &args, const EnvironmentLookup &env)
{
    ServerConfig config;
    config.dataDir = "velandra-data";
    auto fail = [](std::string message) { return ServerConfigResult{std::nullopt, 2, std::move(message)}; };

    for (const Setting &s : kSettings) {
        if (const auto value = env(s.variable)) {
            if (auto error = s.apply(config, *value); !error.empty())
                return fail(std::string(s.variable) + ": " + error);
        }
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--help" || arg == "-h")
            return {std::nullopt, 0, serverHelpText()};
        const Setting *setting = nullptr;
        std::string value;
        for (const Setting &s : kSettings) {
            const std::string flag = s.flag;
            if (arg == flag && i + 1 < args.size()) {
                setting = &s;
                value = args[++i];
            } else if (arg.rfind(flag + "=", 0) == 0) {
                setting = &s;
                value = arg.substr(flag.size() + 1);
            }
            if (setting)
                break;
        }
        if (!setting)
            return fail("unknown or incomplete option '" + arg + "' (see --help)");
        if (auto error = setting->apply(config, value); !error.empty())
            return fail(std::string(setting->flag) + ": " + error);
    }
    return {config, 0, {}};
}
