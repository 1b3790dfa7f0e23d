/*
 * Builds the server's configuration from environment variables and command-line arguments. One
 * table, kSettings, ties a flag and a variable to the function that checks and stores the value,
 * and the help text is generated from the same table. parseServerConfig starts from the defaults,
 * applies the environment, then the arguments, so a flag overrides its variable, and last checks
 * the rules that span several settings. Bad values are not thrown: each apply function returns an
 * error text, and the first one that is not empty ends the parsing.
 */
#include "config/server_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

// One row of the settings table. The flag and the variable share one apply function, so a value is
// judged alike wherever it comes from. An apply function that reports an error leaves its setting
// as it was.
struct Setting
{
    const char *flag;
    const char *variable;
    const char *help;
    // Applies a value; returns an error text, empty on success.
    std::string (*apply)(ServerConfig &, const std::string &);
};

// HOST:PORT, the host bare or an IPv6 address in brackets. Returns an error text, empty on success.
std::string parseHostPort(const std::string &value, std::string &host, std::uint16_t &port)
{
    // The last colon separates the port, so those inside an IPv6 address stay with the host:
    // "[::1]:8080" gives host "::1" and port 8080. A value that starts with its only colon, such
    // as ":8080", has no host and is refused.
    const auto colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return "expected HOST:PORT";
    unsigned number = 0;
    const char *first = value.data() + colon + 1;
    const char *last = value.data() + value.size();
    const auto [end, ec] = std::from_chars(first, last, number);
    // The whole rest must be digits: "80x" stops early and an empty port fails to parse. The range
    // is tested on the wider type, since narrowing first would turn 65537 into port 1. Host and
    // port are written only after this test.
    if (ec != std::errc() || end != last || number > 65535)
        return "the port must be a number from 0 to 65535";
    host = value.substr(0, colon);
    // The brackets only serve to set the address apart from the port, so they are removed before
    // it is stored.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    port = static_cast<std::uint16_t>(number);
    return {};
}

std::string applyListen(ServerConfig &config, const std::string &value)
{
    return parseHostPort(value, config.listenAddress, config.listenPort);
}

std::string applyMetricsListen(ServerConfig &config, const std::string &value)
{
    // An empty address means metrics are off, so an empty flag can cancel a listener set in the
    // environment. The port is left alone, as it has no meaning without an address.
    if (value.empty()) {
        config.metricsAddress.clear();
        return {};
    }
    return parseHostPort(value, config.metricsAddress, config.metricsPort);
}

std::string applyDataDir(ServerConfig &config, const std::string &value)
{
    if (value.empty())
        return "must not be empty";
    config.dataDir = value;
    return {};
}

// Only the scheme is checked here, not the rest of the URL. An empty value is valid and selects
// SQLite, which lets a flag undo a URL from the environment.
std::string applyDatabase(ServerConfig &config, const std::string &value)
{
    if (!value.empty() && value.rfind("postgres://", 0) != 0 && value.rfind("postgresql://", 0) != 0)
        return "must be empty (SQLite in the data folder) or start with postgres:// or postgresql://";
    config.databaseUrl = value;
    return {};
}

// The field and its bounds are template arguments, so each use in the table becomes a plain
// function of the type Setting::apply expects, with nothing to capture. The error text is built
// from the same bounds and cannot drift from the test.
template<unsigned ServerConfig::*Member, unsigned Min, unsigned Max>
std::string applyUnsigned(ServerConfig &config, const std::string &value)
{
    unsigned number = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The number must fill the whole value: "30s", " 30", "-1" and an empty value are refused, and
    // so is one too large for unsigned. The bounds are inclusive.
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() || number < Min || number > Max)
        return "must be a number from " + std::to_string(Min) + " to " + std::to_string(Max);
    config.*Member = number;
    return {};
}

// Has a function of its own because the operator gives KiB while the field holds bytes: 1024 is
// stored as 1048576, and the largest value, 65536, as 64 MiB. The bounds apply to the KiB figure.
std::string applyMaxBody(ServerConfig &config, const std::string &value)
{
    unsigned kib = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), kib);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() || kib < 16 || kib > 65536)
        return "must be a number of KiB from 16 to 65536";
    config.maxBodyBytes = std::size_t {kib} << 10;
    return {};
}

// Names must match exactly, in lower case.
std::string applyHashCost(ServerConfig &config, const std::string &value)
{
    if (value == "interactive")
        config.passwordHashCost = PasswordHashCost::Interactive;
    else if (value == "moderate")
        config.passwordHashCost = PasswordHashCost::Moderate;
    else if (value == "minimal")
        config.passwordHashCost = PasswordHashCost::Minimal;
    else
        return "must be interactive, moderate or minimal";
    return {};
}

std::string applyPublicUrl(ServerConfig &config, const std::string &value)
{
    if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0)
        return "must start with http:// or https://";
    config.publicUrl = value;
    while (config.publicUrl.size() > 8 && config.publicUrl.back() == '/')
        config.publicUrl.pop_back();
    return {};
}

std::string applyCaptureFile(ServerConfig &config, const std::string &value)
{
    // An empty value is an error here, not a way to switch capturing off, so a file named in the
    // environment can be replaced by the flag but not cancelled by it.
    if (value.empty())
        return "must name a file";
    config.captureRequestsFile = value;
    return {};
}

std::string applySmtpUrl(ServerConfig &config, const std::string &value)
{
    // Empty is accepted and clears a URL set earlier; otherwise only the scheme is checked.
    if (!value.empty() && value.rfind("smtp://", 0) != 0 && value.rfind("smtps://", 0) != 0)
        return "must start with smtp:// or smtps://";
    config.smtpUrl = value;
    return {};
}

// Stores the policy alone. Whether "domains" has its list cannot be judged yet, because that
// setting may be applied after this one; parseServerConfig checks it at the end.
std::string applySignups(ServerConfig &config, const std::string &value)
{
    if (value == "open")
        config.signups = SignupPolicy::Open;
    else if (value == "domains")
        config.signups = SignupPolicy::Domains;
    else if (value == "invite")
        config.signups = SignupPolicy::Invite;
    else if (value == "closed")
        config.signups = SignupPolicy::Closed;
    else
        return "must be open, domains, invite or closed";
    return {};
}

// "a.org,b.org": each a host name of letters, digits, hyphens and dots (IDNs in their
// xn-- form), compared with an address's domain as a whole, in lower case.
std::string applySignupDomains(ServerConfig &config, const std::string &value)
{
    std::vector<std::string> domains;
    std::size_t start = 0;
    // The comparison includes the end of the value, so an empty value and the empty piece after a
    // trailing comma are still examined, and refused. For "a.org,b.org" the pieces start at 0 and
    // 6; the second sets start to 12, past the length of 11, and the loop ends.
    while (start <= value.size()) {
        // With no further comma, find returns npos and the minimum makes the piece run to the end
        // of the value.
        const std::size_t comma = std::min(value.find(',', start), value.size());
        std::string domain = value.substr(start, comma - start);
        for (char &c : domain)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A domain needs at least one dot inside it, so "localhost" is refused, as are ".org",
        // "a..org" and "a.org.". Spaces are not trimmed: "a.org, b.org" fails on its second piece.
        const bool valid = !domain.empty() && domain.front() != '.' && domain.back() != '.'
            && domain.find("..") == std::string::npos && domain.find('.') != std::string::npos
            && domain.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-.") == std::string::npos;
        if (!valid)
            return "must be a comma-separated list of domains such as example.org,example.net";
        domains.push_back(std::move(domain));
        start = comma + 1;
    }
    // The list is stored only once all its pieces are valid, and it replaces an earlier one:
    // domains given by flag do not add to those from the environment.
    config.signupDomains = std::move(domains);
    return {};
}

std::string applyLogFormat(ServerConfig &config, const std::string &value)
{
    if (value == "text")
        config.logFormat = LogFormat::Text;
    else if (value == "json")
        config.logFormat = LogFormat::Json;
    else
        return "must be text or json";
    return {};
}

// For settings taken as they are. Any text passes, the empty one included, so a mistake in them
// does not show up while parsing.
template<std::string ServerConfig::*Member> std::string applyText(ServerConfig &config, const std::string &value)
{
    config.*Member = value;
    return {};
}

// A new setting needs only a row here to be read from both sources and shown in the help.
// Variables are applied and options listed in this order. The defaults and units quoted in the
// help are plain text, so they must be changed by hand along with the value they describe; the
// bounds are enforced by the template arguments and are not printed in the help.
const Setting kSettings[] = {
    {"--listen", "VELANDRA_SERVER_LISTEN",
        "address and port to serve on (default 127.0.0.1:54321; port 0 picks a free one)", applyListen},
    {"--data-dir", "VELANDRA_SERVER_DATA_DIR",
        "folder for the database, keys and outbox; created on first start (default ./velandra-data)", applyDataDir},
    {"--database", "VELANDRA_SERVER_DATABASE",
        "PostgreSQL database shared by every instance, e.g. postgres://velandra@db/velandra (default: SQLite in the "
        "data folder; prefer the environment variable when the URL holds a password)",
        applyDatabase},
    {"--threads", "VELANDRA_SERVER_THREADS", "worker threads (default 2)",
        applyUnsigned<&ServerConfig::threads, 1, 256>},
    {"--public-url", "VELANDRA_SERVER_PUBLIC_URL",
        "the address clients use, e.g. https://vault.example.org (default http://LISTEN); issuer of access tokens",
        applyPublicUrl},
    {"--access-token-seconds", "VELANDRA_SERVER_ACCESS_TOKEN_SECONDS", "lifetime of an access token (default 3600)",
        applyUnsigned<&ServerConfig::accessTokenSeconds, 30, 604800>},
    {"--code-seconds", "VELANDRA_SERVER_CODE_SECONDS", "lifetime of an e-mailed one-time code (default 3600)",
        applyUnsigned<&ServerConfig::codeSeconds, 60, 86400>},
    {"--code-attempts", "VELANDRA_SERVER_CODE_ATTEMPTS",
        "wrong guesses after which a one-time code is void (default 5)",
        applyUnsigned<&ServerConfig::codeAttempts, 1, 100>},
    {"--code-guesses-per-address", "VELANDRA_SERVER_CODE_GUESSES_PER_ADDRESS",
        "wrong one-time-code guesses one address may make across all its codes per window; past them "
        "verification is refused until the window ends (default 20)",
        applyUnsigned<&ServerConfig::codeGuessesPerAddress, 1, 100000>},
    {"--code-guess-window-seconds", "VELANDRA_SERVER_CODE_GUESS_WINDOW_SECONDS",
        "length of that window (default 86400)", applyUnsigned<&ServerConfig::codeGuessWindowSeconds, 60, 2592000>},
    {"--refresh-reuse-seconds", "VELANDRA_SERVER_REFRESH_REUSE_SECONDS",
        "how long an already rotated refresh token is still honoured (default 10)",
        applyUnsigned<&ServerConfig::refreshReuseSeconds, 0, 3600>},
    {"--email-interval-seconds", "VELANDRA_SERVER_EMAIL_INTERVAL_SECONDS",
        "minimum time between two mails to one address (default 60)",
        applyUnsigned<&ServerConfig::emailIntervalSeconds, 0, 86400>},
    {"--auth-rate-limit", "VELANDRA_SERVER_AUTH_RATE_LIMIT",
        "sign-in, sign-up, verify, recover and resend requests per client address per window (default 30)",
        applyUnsigned<&ServerConfig::authRequestsPerWindow, 1, 1000000>},
    {"--refresh-rate-limit", "VELANDRA_SERVER_REFRESH_RATE_LIMIT",
        "token refreshes per client address per window (default 150)",
        applyUnsigned<&ServerConfig::refreshRequestsPerWindow, 1, 1000000>},
    {"--rate-window-seconds", "VELANDRA_SERVER_RATE_WINDOW_SECONDS", "length of the rate-limit window (default 300)",
        applyUnsigned<&ServerConfig::rateWindowSeconds, 1, 86400>},
    {"--password-hash-cost", "VELANDRA_SERVER_PASSWORD_HASH_COST",
        "Argon2id cost for account passwords: interactive (default, 64 MiB), moderate (256 MiB) or minimal (tests "
        "only: cheap to brute-force)",
        applyHashCost},
    {"--max-body-kib", "VELANDRA_SERVER_MAX_BODY_KIB", "largest request body accepted, in KiB (default 1024)",
        applyMaxBody},
    {"--read-timeout-seconds", "VELANDRA_SERVER_READ_TIMEOUT_SECONDS",
        "time allowed to send a whole request, and idle time before a connection is closed (default 30)",
        applyUnsigned<&ServerConfig::readTimeoutSeconds, 1, 3600>},
    {"--realtime-queue-frames", "VELANDRA_SERVER_REALTIME_QUEUE_FRAMES",
        "realtime frames queued for one client before it is dropped as too slow (default 1024)",
        applyUnsigned<&ServerConfig::realtimeQueueFrames, 1, 1000000>},
    {"--realtime-queue-kib", "VELANDRA_SERVER_REALTIME_QUEUE_KIB",
        "realtime frames, in KiB, queued for one client before it is dropped as too slow (default 1024)",
        applyUnsigned<&ServerConfig::realtimeQueueKib, 16, 1048576>},
    {"--realtime-idle-seconds", "VELANDRA_SERVER_REALTIME_IDLE_SECONDS",
        "silence after which a realtime connection is closed (default 60; clients send a heartbeat every 25)",
        applyUnsigned<&ServerConfig::realtimeIdleSeconds, 2, 3600>},
    {"--realtime-sockets-per-user", "VELANDRA_SERVER_REALTIME_SOCKETS_PER_USER",
        "realtime connections one account may have streaming at once (default 10)",
        applyUnsigned<&ServerConfig::realtimeSocketsPerUser, 1, 100000>},
    {"--realtime-sockets-per-address", "VELANDRA_SERVER_REALTIME_SOCKETS_PER_ADDRESS",
        "realtime connections open at once from one client address (default 100)",
        applyUnsigned<&ServerConfig::realtimeSocketsPerAddress, 1, 1000000>},
    {"--max-connections", "VELANDRA_SERVER_MAX_CONNECTIONS",
        "open connections, HTTP and realtime together; further ones are closed at once (default 4096)",
        applyUnsigned<&ServerConfig::maxConnections, 1, 1000000>},
    {"--max-rows-per-request", "VELANDRA_SERVER_MAX_ROWS_PER_REQUEST",
        "rows one insert may carry; more are refused with 413 (default 1000)",
        applyUnsigned<&ServerConfig::maxRowsPerRequest, 1, 1000000>},
    {"--max-rows-per-user", "VELANDRA_SERVER_MAX_ROWS_PER_USER",
        "entries one account may store, the trash included; more are refused with 403 (a master-password change "
        "may stage twice as many copies; default 100000)",
        applyUnsigned<&ServerConfig::maxRowsPerUser, 1, 100000000>},
    {"--smtp-url", "VELANDRA_SERVER_SMTP_URL",
        "send mail through this server, e.g. smtps://mail.example.org:465 (default: write .eml files to "
        "DATA_DIR/outbox)",
        applySmtpUrl},
    {"--smtp-user", "VELANDRA_SERVER_SMTP_USER", "SMTP user name", applyText<&ServerConfig::smtpUser>},
    {"--smtp-password", "VELANDRA_SERVER_SMTP_PASSWORD",
        "SMTP password (prefer the environment variable: flags show in the process list)",
        applyText<&ServerConfig::smtpPassword>},
    {"--mail-from", "VELANDRA_SERVER_MAIL_FROM", "sender address of outgoing mail (default velandra@localhost)",
        applyText<&ServerConfig::mailFrom>},
    {"--signups", "VELANDRA_SERVER_SIGNUPS",
        "who may create an account: open (default), domains (addresses of --signup-domains only), invite (the "
        "addresses invited with 'users invite EMAIL') or closed (nobody; existing accounts keep working)",
        applySignups},
    {"--signup-domains", "VELANDRA_SERVER_SIGNUP_DOMAINS",
        "the domains whose addresses may sign up under --signups domains, comma-separated (e.g. example.org)",
        applySignupDomains},
    {"--log-format", "VELANDRA_SERVER_LOG_FORMAT",
        "the log on standard error: text (default) or json (one object per line: time, level, msg)", applyLogFormat},
    {"--metrics-listen", "VELANDRA_SERVER_METRICS_LISTEN",
        "address and port of a separate listener serving Prometheus metrics at /metrics (default off; keep it off "
        "the public network: it answers anyone who reaches it)",
        applyMetricsListen},
    {"--capture-requests", "VELANDRA_SERVER_CAPTURE_REQUESTS",
        "for tests only: append every request (method, target, headers, body) to FILE as JSON lines; the file holds "
        "passwords and tokens in the clear (default off)",
        applyCaptureFile},
};

} // namespace

std::string serverHelpText()
{
    std::string text = "Usage: velandra-server [options]\n\nOptions (each also read from its environment variable):\n";
    // The entries come from the table; --help, --version and the operator commands are not
    // settings, so their text is kept by hand below.
    for (const Setting &s : kSettings)
        text += "  " + std::string(s.flag) + " VALUE\n      " + s.help + "\n      env: " + s.variable + "\n";
    text += "  --help\n      show this text\n";
    text += "  --version\n      show the version\n";
    // This is description only. parseServerConfig knows none of these words and would refuse
    // "users" as an unknown option, so a command has to be taken off the arguments before they
    // reach it.
    text += "\nCommands for the operator, on the configured database (the settings above apply):\n"
            "  users list            every account: address, confirmed, created, last sign-in, entry count\n"
            "  users disable EMAIL   no sign-in, refresh or code; its sessions and realtime channels end\n"
            "  users enable EMAIL    signs in again\n"
            "  users invite EMAIL    mails an invitation to sign up under --signups invite (valid 7 days)\n"
            "  users delete EMAIL    the account with its sessions (and their realtime channels) and entries\n"
            "  backup --to FILE      a consistent copy of the SQLite database while the server runs\n"
            "  restore --from FILE [--keys-from FOLDER]\n"
            "                        a backup into a new or empty --data-dir, with the keys of the old one\n"
            "  check                 settings, data folder permissions, database reachable, schema current\n";
    return text;
}

// There are three kinds of result: a configuration with 0; no configuration with 2 and an error
// text; and no configuration with 0 and a text to show, for help and version. A caller must
// therefore test for the configuration itself, as 0 alone does not mean there is one.
ServerConfigResult parseServerConfig(const std::vector<std::string> &args, const EnvironmentLookup &env)
{
    ServerConfig config;
    // Set before any source is read, so that both the variable and the flag can replace it.
    config.dataDir = "velandra-data";
    auto fail = [](std::string message) { return ServerConfigResult {std::nullopt, 2, std::move(message)}; };

    // The environment goes first so that arguments overwrite it. Its values are checked even when
    // a flag would replace them, so a bad variable stops the start, and hides --help as well.
    for (const Setting &s : kSettings) {
        if (const auto value = env(s.variable)) {
            if (auto error = s.apply(config, *value); !error.empty())
                return fail(std::string(s.variable) + ": " + error);
        }
    }
    // Arguments are taken from left to right, so a repeated flag keeps its last value, and a bad
    // option ahead of --help is reported instead of the help.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--help" || arg == "-h")
            return {std::nullopt, 0, serverHelpText()};
        if (arg == "--version")
            return {std::nullopt, 0, "velandra-server " VELANDRA_SERVER_VERSION "\n"};
        const Setting *setting = nullptr;
        std::string value;
        for (const Setting &s : kSettings) {
            const std::string flag = s.flag;
            // In the form with a space the next argument is the value whatever it looks like:
            // "--listen --help" tries to use "--help" as an address. The increment skips it in the
            // outer loop. As the last argument a flag has no value and matches nothing, hence
            // "incomplete" in the error below.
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
        // The prefix names the flag here and the variable in the loop above, so the operator can
        // tell which source to correct.
        if (auto error = setting->apply(config, value); !error.empty())
            return fail(std::string(setting->flag) + ": " + error);
    }
    // Checked after both sources are read, because the policy may come from one and the list from
    // the other, in either order. Without a list this policy would let nobody sign up. Under the
    // other policies a list is allowed and has no effect.
    if (config.signups == SignupPolicy::Domains && config.signupDomains.empty())
        return fail("--signups domains needs --signup-domains");
    // Two listeners cannot share an address and port. Port 0 is exempt because the system picks a
    // free port for each, so equal settings still give two different ports.
    if (!config.metricsAddress.empty() && config.metricsAddress == config.listenAddress
        && config.metricsPort == config.listenPort && config.metricsPort != 0)
        return fail("--metrics-listen must differ from --listen");
    return {config, 0, {}};
}
