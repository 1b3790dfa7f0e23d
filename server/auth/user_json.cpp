/*
 * Builds the user objects sent to clients, either from a stored account or from the request alone.
 * baseUser supplies the fields they share, and userJson adds the times and the identity. The other
 * two builders serve addresses whose account must not be shown: they put a fresh random id and the
 * caller's own data where stored values would be.
 */
#include "auth/user_json.h"

#include "common/clock.h"
#include "common/random.h"

namespace {
// An unset time leaves its key out; no null is written.
void putTime(nlohmann::json &object, const char *name, const std::optional<std::int64_t> &micros)
{
    if (micros)
        object[name] = isoTimestamp(*micros);
}

nlohmann::json baseUser(const std::string &id, const std::string &email, const nlohmann::json &metadata,
    std::int64_t created, std::int64_t updated)
{
    return {{"id", id}, {"aud", "authenticated"}, {"role", "authenticated"}, {"email", email}, {"phone", ""},
        {"app_metadata", emailAppMetadata()}, {"user_metadata", metadata}, {"identities", nlohmann::json::array()},
        {"created_at", isoTimestamp(created)}, {"updated_at", isoTimestamp(updated)}, {"is_anonymous", false}};
}
} // namespace

nlohmann::json emailAppMetadata()
{
    // Braces around the single string make an array: {"provider":"email","providers":["email"]}.
    return {{"provider", "email"}, {"providers", {"email"}}};
}

nlohmann::json userJson(const UserRecord &user)
{
    nlohmann::json json = baseUser(user.id, user.email, user.userMetadata, user.createdAt, user.updatedAt);
    putTime(json, "email_confirmed_at", user.emailConfirmedAt);
    // Both keys carry the same stored time.
    putTime(json, "confirmed_at", user.emailConfirmedAt);
    putTime(json, "confirmation_sent_at", user.confirmationSentAt);
    putTime(json, "recovery_sent_at", user.recoverySentAt);
    putTime(json, "last_sign_in_at", user.lastSignInAt);
    // One e-mail identity; its ids are the user's, as for e-mail sign-ups on the hosted service.
    json["identities"].push_back({{"identity_id", user.id}, {"id", user.id}, {"user_id", user.id},
        {"identity_data",
            {{"sub", user.id}, {"email", user.email}, {"email_verified", user.emailConfirmedAt.has_value()},
                {"phone_verified", false}}},
        {"provider", "email"}, {"email", user.email}, {"created_at", isoTimestamp(user.createdAt)},
        {"updated_at", isoTimestamp(user.updatedAt)}});
    return json;
}

// Goes through userJson so that it has the fields of a real new account, identity included. The
// sent time is set by hand, since the code was recorded on the stored account, which this function
// does not see.
nlohmann::json pendingSignupJson(const std::string &email, const nlohmann::json &metadata, std::int64_t now)
{
    UserRecord lookalike;
    lookalike.id = randomUuid();
    lookalike.email = email;
    lookalike.userMetadata = metadata;
    lookalike.createdAt = lookalike.updatedAt = now;
    lookalike.confirmationSentAt = now;
    return userJson(lookalike);
}

// Uses baseUser alone, so the answer has no identity and no confirmation, recovery or sign-in
// times.
nlohmann::json obfuscatedUserJson(const std::string &email, const nlohmann::json &metadata, std::int64_t now)
{
    return baseUser(randomUuid(), email, metadata, now, now);
}
