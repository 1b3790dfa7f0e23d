// velandra-server start-up, in order: settings, data folder, keys, database, mail,
// routes, listener; then serve until SIGINT or SIGTERM.
#include "admin_commands.h"
#include "auth/account_codes.h"
#include "common/log.h"
#include "config/server_config.h"
#include "configured_mailer.h"
#include "configured_storage.h"
#include "context/server_context.h"
#include "data_dir.h"
#include "http/http_server.h"
#include "http/router.h"
#include "metrics_listener.h"
#include "realtime/change_hub.h"
#include "request_capture.h"
#include "security/server_keys.h"
#include "server_routes.h"
#include "store/postgres/pg_connection.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
// An SMTP URL may carry a user and password; the start-up banner shows neither.
std::string withoutCredentials(const std::string &url)
{
    // A URL without "://" or "@" comes back unchanged, and so does one whose "@" stands after the
    // first slash of the path. When there is no such slash the search gives npos, which no
    // position exceeds, so the URL is still masked.
    const auto schemeEnd = url.find("://");
    const auto at = url.find('@');
    if (schemeEnd == std::string::npos || at == std::string::npos || at > url.find('/', schemeEnd + 3))
        return url;
    return url.substr(0, schemeEnd + 3) + "***@" + url.substr(at + 1);
}

std::string hostForUrl(const std::string &address)
{
    // Only an IPv6 literal holds a colon. The brackets keep its own colons apart from the port's:
    // "::1" with port 8080 gives "[::1]:8080".
    const bool v6 = address.find(':') != std::string::npos;
    return v6 ? "[" + address + "]" : address;
}

// Each connection takes a descriptor; the soft limit is often far below what the system
// allows this process.
void raiseDescriptorLimit()
{
    rlimit limit {};
    // A process may raise its soft limit up to the hard one without privileges. If either call
    // fails, the server carries on with the limit it has.
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

int serve(const ServerConfig &config)
{
    setLogFormat(config.logFormat);
    raiseDescriptorLimit();
    // Everything the server creates (database, keys, mail) is for its owner's eyes only.
    ::umask(077);
    // The mask has to be set before the first file is made, as it does not change the mode of
    // files that already exist.
    const std::filesystem::path dataDir = config.dataDir;
    prepareDataDir(dataDir);
    ServerKeys keys = loadOrCreateServerKeys(dataDir);
    ChangeHub hub; // before the storage: a PostgreSQL storage feeds it from its own thread until destroyed
    const std::unique_ptr<Storage> storage = openConfiguredStorage(config, requestPoolSize(config));
    const std::unique_ptr<Mailer> mailer = openConfiguredMailer(config);
    SystemClock clock;
    // The keys are handed over here, so later code reads them from context.keys. The context is
    // built on the storage, mailer and clock declared above it, which are therefore destroyed
    // after it.
    ServerContext context(config, *storage, std::move(keys), *mailer, clock);

    // Set before the server runs, so changes made by requests reach the hub. The hub is captured
    // by reference and must outlive the storage.
    storage->setChangeListener([&hub](const RowChange &change) { hub.publish(change); });

    ensureDecoyAccount(context); // the reserved account sign-up and recovery mirror their work on

    Router router;
    addServerRoutes(router, context, hub);
    // Tests can have every request written down before it is handled.
    std::unique_ptr<RequestCapture> capture;
    // Stays empty unless a capture file is set. It is declared after the capture it writes to, and
    // so destroyed before it.
    Router capturing;
    if (!config.captureRequestsFile.empty()) {
        capture = std::make_unique<RequestCapture>(config.captureRequestsFile);
        capturing = capturingRouter(router, *capture);
    }
    // A reference to one of the two routers, not a copy, so both must live as long as the server.
    const Router &served = capture ? capturing : router;
    std::unique_ptr<MetricsListener> metrics;
    // Built before the public server, so the metrics are on before its first request; an address
    // that cannot be used ends the start-up.
    if (!config.metricsAddress.empty())
        metrics = std::make_unique<MetricsListener>(config, served);
    HttpServerLimits limits;
    limits.maxBodyBytes = config.maxBodyBytes;
    limits.webSocket.maxMessageBytes = config.maxBodyBytes;
    limits.webSocket.maxQueuedFrames = config.realtimeQueueFrames;
    // KiB to bytes, widened to size_t before the shift so that no narrower type can overflow: 512
    // gives 524288.
    limits.webSocket.maxQueuedBytes = std::size_t {config.realtimeQueueKib} << 10;
    limits.webSocket.idleTimeout = std::chrono::seconds(config.realtimeIdleSeconds);
    limits.maxConnections = config.maxConnections;
    limits.readTimeout = std::chrono::seconds(config.readTimeoutSeconds);
    HttpServer server(served, limits);
    const auto port = server.listen(config.listenAddress, config.listenPort);
    const std::string base = "http://" + hostForUrl(config.listenAddress) + ":" + std::to_string(port);
    // The issuer may contain the port that listen returned, so it can only be set now, and it must
    // be set before run starts handling requests.
    context.issuer = (config.publicUrl.empty() ? base : config.publicUrl) + "/auth/v1";

    std::cout << "velandra-server listening on " << base << "\n"
              << "  data folder:     " << std::filesystem::absolute(dataDir).string() << "\n"
              << "  database:        "
              << (config.databaseUrl.empty() ? sqliteDatabaseFile(config).string() + " (SQLite)"
                                             : redactedDatabaseUrl(config.databaseUrl) + " (PostgreSQL)")
              << "\n"
              << "  publishable key: " << context.keys.publishableKey << "\n"
              << "  mail:            "
              << (config.smtpUrl.empty() ? (dataDir / "outbox").string() + " (outbox folder)"
                                         : withoutCredentials(config.smtpUrl))
              << (metrics ? "\n  metrics:         http://" + hostForUrl(config.metricsAddress) + ":"
                             + std::to_string(metrics->port()) + "/metrics"
                          : std::string())
              << (capture ? "\n  capturing every request to " + config.captureRequestsFile + " (tests only)"
                          : std::string())
              << std::endl;
    server.run(config.threads);
    // The server object still exists here, so deliveries under way can finish before the sockets'
    // transport is destroyed.
    hub.stop();
    std::cout << "velandra-server stopped" << std::endl;
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const EnvironmentLookup environment = [](const std::string &name) -> std::optional<std::string> {
        if (const char *value = std::getenv(name.c_str()))
            return std::string(value);
        // An unset variable gives nullopt, which keeps it distinct from one set to an empty text.
        return std::nullopt;
    };
    if (isAdminCommand(args))
        return runAdminCommand(args, environment, std::cout, std::cerr);
    const auto parsed = parseServerConfig(args, environment);
    // Having no config is not always an error: with exit code 0 the message goes to standard
    // output, otherwise to standard error with a newline added.
    if (!parsed.config) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message << (parsed.exitCode ? "\n" : "");
        return parsed.exitCode;
    }
    // Catching here also unwinds serve, so its locals are destroyed in order before the process
    // returns 1.
    try {
        return serve(*parsed.config);
    } catch (const std::exception &e) {
        std::cerr << "velandra-server: " << e.what() << '\n';
        return 1;
    }
}
