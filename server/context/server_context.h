#pragma once

#include "common/clock.h"
#include "common/rate_limiter.h"
#include "config/server_config.h"
#include "mail/mailer.h"
#include "security/password_hasher.h"
#include "security/server_keys.h"
#include "store/storage.h"

#include <string>

// What request handlers share: settings, storage, keys, mail and the limiters. Built
// once in main and passed to every route; no globals.
struct ServerContext
{
    ServerContext(const ServerConfig &config, Storage &storage, ServerKeys keys, Mailer &mailer, const Clock &clock)
        : config(config)
        , storage(storage)
        , keys(std::move(keys))
        , mailer(mailer)
        , clock(clock)
        , hasher(config.passwordHashCost)
        , authLimiter(clock, config.authRequestsPerWindow, config.rateWindowSeconds)
        , refreshLimiter(clock, config.refreshRequestsPerWindow, config.rateWindowSeconds)
        , unknownUserHash(hasher.hash("velandra: no such user"))
    { }

    const ServerConfig &config;
    Storage &storage;
    const ServerKeys keys;
    Mailer &mailer;
    const Clock &clock;
    PasswordHasher hasher;
    RateLimiter authLimiter;
    RateLimiter refreshLimiter;
    const std::string unknownUserHash; // checked against when a sign-in names no account
    std::string issuer; // the auth service's public address, "iss" of access tokens
};
