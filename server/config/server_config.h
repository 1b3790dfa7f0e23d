#pragma once

#include "common/log.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// How strongly account passwords are hashed (Argon2id). "minimal" exists only so test
// suites that create many accounts stay fast; it is never a sound choice for real use.
enum class PasswordHashCost { Interactive, Moderate, Minimal };

// How velandra-server is started: command-line flags, each with a VELANDRA_SERVER_*
// environment variable as fallback. Flags win over the environment.
// Who may create an account: anyone, addresses of the listed domains only, the addresses
// the operator invited, or nobody (the accounts that exist keep working).
enum class SignupPolicy { Open, Domains, Invite, Closed };

struct ServerConfig
{
    std::string listenAddress = "127.0.0.1";
    std::uint16_t listenPort = 54321;
    std::string dataDir;
    std::string databaseUrl; // empty: SQLite in the data folder; else postgres://...
    unsigned threads = 2;
    std::string publicUrl; // empty: http://<listen address>
    unsigned accessTokenSeconds = 3600;
    unsigned codeSeconds = 3600; // lifetime of an e-mailed one-time code
    unsigned codeAttempts = 5; // wrong guesses before a code is void
    unsigned codeGuessesPerAddress = 20; // wrong guesses across all of one address's codes per window
    unsigned codeGuessWindowSeconds = 86400;
    unsigned refreshReuseSeconds = 10; // grace for a refresh token already rotated
    unsigned emailIntervalSeconds = 60; // between two mails to one address
    unsigned authRequestsPerWindow = 30; // per client address, sign-in/up/verify/recover/resend
    unsigned refreshRequestsPerWindow = 150;
    unsigned rateWindowSeconds = 300;
    PasswordHashCost passwordHashCost = PasswordHashCost::Interactive;
    std::size_t maxBodyBytes = 1 << 20;
    unsigned readTimeoutSeconds = 30;
    unsigned realtimeQueueFrames = 1024; // per realtime connection, before a slow client is dropped
    unsigned realtimeQueueKib = 1024; // the same in bytes, so a few large rows cannot pile up either
    unsigned realtimeIdleSeconds = 60; // of silence before a realtime connection is closed
    unsigned realtimeSocketsPerUser = 10;
    unsigned realtimeSocketsPerAddress = 100;
    unsigned maxConnections = 4096; // open HTTP and realtime connections; more are closed at once
    unsigned maxRowsPerRequest = 1000; // rows one insert may carry
    unsigned maxRowsPerUser = 100000; // entries one account may store (its staging table: twice as many)
    std::string smtpUrl; // empty: mails go to the outbox folder
    std::string smtpUser;
    std::string smtpPassword;
    std::string mailFrom = "velandra@localhost";
    std::string metricsAddress; // empty: no metrics listener
    std::uint16_t metricsPort = 0;
    std::string captureRequestsFile; // empty: off (tests only: holds credentials in the clear)
    SignupPolicy signups = SignupPolicy::Open;
    LogFormat logFormat = LogFormat::Text;
    std::vector<std::string> signupDomains; // lower case, for SignupPolicy::Domains
};

struct ServerConfigResult
{
    std::optional<ServerConfig> config; // empty when the process should exit
    int exitCode = 0; // for an early exit: 0 after --help, 2 on a bad setting
    std::string message; // help text or the error, naming the setting
};

using EnvironmentLookup = std::function<std::optional<std::string>(const std::string &name)>;

ServerConfigResult parseServerConfig(const std::vector<std::string> &args, const EnvironmentLookup &env);
std::string serverHelpText();
