/*
 * Checks how command-line flags and environment variables become a server configuration, and how a
 * log line is formatted. The environment is passed in as a lookup function, so the cases run on
 * small maps and leave the process environment alone. A parse yields either a config or an exit
 * code with a message, and the tests read both outcomes. Precedence, rejected values, help and
 * version output, defaults and unit conversions are covered in turn.
 */
#include "common/clock.h"
#include "common/log.h"
#include "config/server_config.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>

namespace {
// Builds a lookup that owns its map: the values are moved into the lambda, so it stays valid after
// the caller's temporary map is gone. An absent name gives nullopt, which keeps "not set" distinct
// from "set to an empty string".
EnvironmentLookup envFrom(std::map<std::string, std::string> values)
{
    return [values = std::move(values)](const std::string &name) -> std::optional<std::string> {
        const auto it = values.find(name);
        if (it == values.end())
            return std::nullopt;
        return it->second;
    };
}
} // namespace

TEST(ServerConfig, FlagsWinOverEnvironmentWhichWinsOverDefaults)
{
    const auto defaults = parseServerConfig({}, envFrom({}));
    ASSERT_TRUE(defaults.config);
    EXPECT_EQ(defaults.config->listenAddress, "127.0.0.1");
    EXPECT_EQ(defaults.config->listenPort, 54321);

    const auto fromEnv = parseServerConfig({}, envFrom({{"VELANDRA_SERVER_LISTEN", "0.0.0.0:8080"}}));
    ASSERT_TRUE(fromEnv.config);
    EXPECT_EQ(fromEnv.config->listenAddress, "0.0.0.0");
    EXPECT_EQ(fromEnv.config->listenPort, 8080);

    // Uses both spellings of a flag, `--name=value` and `--name value`. The brackets mark where an
    // IPv6 address ends, since it contains colons itself: `[::1]:9000` must split into `::1` and
    // 9000.
    const auto fromFlag = parseServerConfig(
        {"--listen=[::1]:9000", "--data-dir", "/srv/v"}, envFrom({{"VELANDRA_SERVER_LISTEN", "0.0.0.0:8080"}}));
    ASSERT_TRUE(fromFlag.config);
    EXPECT_EQ(fromFlag.config->listenAddress, "::1");
    EXPECT_EQ(fromFlag.config->listenPort, 9000);
    EXPECT_EQ(fromFlag.config->dataDir, "/srv/v");
}

TEST(ServerConfig, BadSettingsExitWithAMessageNamingTheSetting)
{
    const struct
    {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        // Text the message must contain. Rows that set a variable expect the variable's name, not
        // the flag's, and `--signups domains` without a list expects `--signup-domains`, the
        // setting it lacks.
        std::string named;
    } cases[] = {
        {{"--listen", "127.0.0.1"}, {}, "--listen"},
        {{"--listen", "127.0.0.1:70000"}, {}, "--listen"},
        {{"--listen", "127.0.0.1:80x"}, {}, "--listen"},
        {{"--threads", "0"}, {}, "--threads"},
        {{}, {{"VELANDRA_SERVER_THREADS", "many"}}, "VELANDRA_SERVER_THREADS"},
        {{"--bogus"}, {}, "--bogus"},
        {{"--listen"}, {}, "--listen"},
        {{"--password-hash-cost", "none"}, {}, "--password-hash-cost"},
        {{"--code-attempts", "0"}, {}, "--code-attempts"},
        {{"--code-guesses-per-address", "0"}, {}, "--code-guesses-per-address"},
        {{"--max-body-kib", "1"}, {}, "--max-body-kib"},
        {{"--public-url", "vault.example.org"}, {}, "--public-url"},
        {{"--smtp-url", "http://mail"}, {}, "--smtp-url"},
        {{"--signups", "invite-only"}, {}, "--signups"},
        {{"--log-format", "xml"}, {}, "--log-format"},
        {{"--signups", "domains"}, {}, "--signup-domains"},
        {{"--signup-domains", "example.org,,example.net"}, {}, "--signup-domains"},
        {{"--signup-domains", "localhost"}, {}, "--signup-domains"},
        {{"--signup-domains", "ex ample.org"}, {}, "--signup-domains"},
        {{}, {{"VELANDRA_SERVER_ACCESS_TOKEN_SECONDS", "-5"}}, "VELANDRA_SERVER_ACCESS_TOKEN_SECONDS"},
    };
    // The checks are EXPECT, not ASSERT, so one failing row doesn't hide the rows after it.
    for (const auto &c : cases) {
        const auto result = parseServerConfig(c.args, envFrom(c.env));
        EXPECT_FALSE(result.config);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.message.find(c.named), std::string::npos) << result.message;
    }
}

TEST(ServerConfig, HelpListsEveryFlagAndVariable)
{
    const auto result = parseServerConfig({"--help"}, envFrom({}));
    // Help gives no config either, so a missing config alone doesn't mean failure; exit code 0
    // against 2 tells them apart.
    EXPECT_FALSE(result.config);
    EXPECT_EQ(result.exitCode, 0);
    for (const char *word : {"--listen", "VELANDRA_SERVER_LISTEN", "--data-dir", "VELANDRA_SERVER_DATA_DIR",
             "--password-hash-cost", "--smtp-url", "VELANDRA_SERVER_SMTP_PASSWORD"})
        EXPECT_NE(result.message.find(word), std::string::npos) << word;
    const auto version = parseServerConfig({"--version"}, envFrom({}));
    EXPECT_FALSE(version.config);
    EXPECT_EQ(version.exitCode, 0);
    // `rfind` with position 0 matches at the start alone, so this pins the prefix and leaves the
    // version number free to change.
    EXPECT_EQ(version.message.rfind("velandra-server ", 0), 0u) << version.message;
}

TEST(ServerLog, JsonLinesAreOneObjectEachWhateverTheMessageHolds)
{
    const std::int64_t micros = 1767225600000000; // 2026-01-01T00:00:00Z
    EXPECT_EQ(formatLogLine(LogFormat::Text, "info", micros, "started"), isoTimestamp(micros) + " info started\n");
    // These messages could break the one-object-per-line format: a raw newline would split the
    // line, and nlohmann's default `dump` throws on invalid UTF-8.
    for (const std::string &message : {std::string("plain"), std::string("quote \" and\nnewline"),
             std::string("invalid UTF-8 \xff\xfe from a client"), std::string()}) {
        const std::string line = formatLogLine(LogFormat::Json, "error", micros, message);
        ASSERT_EQ(line.back(), '\n');
        // The first newline must also be the last character, so the one inside the message has to
        // be escaped.
        EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
        const auto parsed = nlohmann::json::parse(line);
        EXPECT_EQ(parsed.at("level"), "error");
        EXPECT_EQ(parsed.at("time"), isoTimestamp(micros));
        // Checks the type alone, because invalid bytes can't appear unchanged in valid JSON.
        EXPECT_TRUE(parsed.at("msg").is_string());
    }
}

TEST(ServerConfig, DefaultsAreTheSoundOnesAndTestSettingsAreExplicit)
{
    const auto defaults = parseServerConfig({}, envFrom({}));
    ASSERT_TRUE(defaults.config);
    EXPECT_EQ(defaults.config->passwordHashCost, PasswordHashCost::Interactive);
    EXPECT_EQ(defaults.config->emailIntervalSeconds, 60u);
    EXPECT_EQ(defaults.config->maxBodyBytes, std::size_t {1} << 20);

    const auto tuned = parseServerConfig(
        {"--password-hash-cost", "minimal", "--max-body-kib", "64", "--public-url", "https://vault.example.org/"},
        envFrom({{"VELANDRA_SERVER_CODE_ATTEMPTS", "3"}}));
    ASSERT_TRUE(tuned.config);
    EXPECT_EQ(tuned.config->passwordHashCost, PasswordHashCost::Minimal);
    // The flag counts KiB and the field bytes: 64 << 10 is 65536.
    EXPECT_EQ(tuned.config->maxBodyBytes, std::size_t {64} << 10);
    // The trailing slash given in the flag is dropped.
    EXPECT_EQ(tuned.config->publicUrl, "https://vault.example.org");
    EXPECT_EQ(tuned.config->codeAttempts, 3u);
}
