#pragma once

#include "store/storage.h"

#include <nlohmann/json.hpp>

// The user object as the auth service renders it.
nlohmann::json userJson(const UserRecord &user);

// What sign-up answers for an address that already has a confirmed account: a user that
// looks new (random id, no identities) so the answer does not reveal the account.
nlohmann::json obfuscatedUserJson(const std::string &email, const nlohmann::json &metadata, std::int64_t now);

// What sign-up answers for an address still waiting for confirmation: shaped exactly as
// a new sign-up's answer, with a random id and none of the waiting account's data.
nlohmann::json pendingSignupJson(const std::string &email, const nlohmann::json &metadata, std::int64_t now);

nlohmann::json emailAppMetadata();
