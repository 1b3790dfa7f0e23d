#include "config/server_config.h"
#include "http/http_server.h"
#include "http/router.h"
#include "server_routes.h"

#include <cstdlib>
#include <iostream>

int main(int argc, char *argv[])
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = parseServerConfig(args, [](const std::string &name) -> std::optional<std::string> {
        if (const char *value = std::getenv(name.c_str()))
            return std::string(value);
        return std::nullopt;
    });
    if (!parsed.config) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message << (parsed.exitCode ? "\n" : "");
        return parsed.exitCode;
    }
    const ServerConfig &config = *parsed.config;

    Router router;
    addServerRoutes(router);

    try {
        HttpServer server(router);
        const auto port = server.listen(config.listenAddress, config.listenPort);
        const bool v6 = config.listenAddress.find(':') != std::string::npos;
        std::cout << "velandra-server listening on http://" << (v6 ? "[" : "") << config.listenAddress
                  << (v6 ? "]" : "") << ':' << port << std::endl;
        server.run(config.threads);
    } catch (const std::exception &e) {
        std::cerr << "velandra-server: " << e.what() << '\n';
        return 1;
    }
    std::cout << "velandra-server stopped" << std::endl;
    return 0;
}
