// Sign-up, code verification, resend and recovery.
#include "auth/account_codes.h"
#include "auth/auth_errors.h"
#include "auth/auth_routes.h"
#include "auth/credentials.h"
#include "auth/sessions.h"
#include "auth/user_json.h"
#include "common/json_body.h"
#include "common/random.h"

#include <algorithm>

namespace {
const char *kBadJson = "Could not parse request body as JSON";
// Shared by wrong, expired and never sent codes; only the error code tells them apart.
const char *kOtpInvalid = "Token has expired or is invalid";

HttpResponse ok(const nlohmann::json &body)
{
    return HttpResponse::json(200, body.dump());
}

// Whether the sign-up policy lets this (normalised) address create an account.
bool signupAllowed(ServerContext &context, const std::string &email)
{
    const ServerConfig &config = context.config;
    switch (config.signups) {
    case SignupPolicy::Open:
        return true;
    case SignupPolicy::Closed:
        return false;
    case SignupPolicy::Invite:
        return context.storage.invitations.isInvited(email, context.clock.nowMicros());
    case SignupPolicy::Domains:
        break;
    }
    const std::string domain = email.substr(email.rfind('@') + 1);
    return std::find(config.signupDomains.begin(), config.signupDomains.end(), domain) != config.signupDomains.end();
}

} // namespace

HttpResponse signup(ServerContext &context, const HttpRequest &request, const Caller &)
{
    const auto body = parseJsonObject(request.body);
    if (!body)
        return authError(request, 400, "bad_json", kBadJson);
    const std::string rawEmail = stringMember(*body, "email");
    const std::string password = stringMember(*body, "password");
    if (rawEmail.empty())
        return authError(request, 422, "anonymous_provider_disabled", "Anonymous sign-ins are disabled");
    const auto email = normalizeEmail(rawEmail);
    if (!email)
        return authError(request, 400, "validation_failed", "Unable to validate email address: invalid format");
    // The hosted service's answer when sign-ups are off; it says nothing of the address.
    if (!signupAllowed(context, *email))
        return authError(request, 422, "signup_disabled", "Signups not allowed for this instance");
    if (password.empty())
        return authError(request, 400, "validation_failed", "Signup requires a valid password");
    if (auto rejected = rejectNewPassword(request, password))
        return std::move(*rejected);
    nlohmann::json metadata = nlohmann::json::object();
    if (const auto data = body->find("data"); data != body->end() && data->is_object())
        metadata = *data;

    if (auto tooSoon = takeMailTurn(context, request, *email, CodePurpose::Signup))
        return std::move(*tooSoon);
    const std::int64_t now = context.clock.nowMicros();
    // Hash before looking the address up, so the answer takes as long either way.
    const std::string passwordHash = context.hasher.hash(password);
    const PendingSignup pending {passwordHash, metadata.dump()};
    if (auto existing = context.storage.users.byEmail(*email)) {
        // The account write a new sign-up makes, so the answer takes as long either way.
        mirrorAccountWrite(context);
        if (existing->emailConfirmedAt) {
            mirrorAccountCode(context, CodePurpose::Signup);
            return ok(obfuscatedUserJson(*email, metadata, now));
        }
        // Unconfirmed: a new code carrying this sign-up's password and data, which count if
        // this code is the one verified. The answer shows nothing of the waiting account.
        sendAccountCode(context, *existing, CodePurpose::Signup, pending);
        return ok(pendingSignupJson(*email, metadata, now));
    }
    UserRecord user;
    user.id = randomUuid();
    user.email = *email;
    user.passwordHash = passwordHash;
    user.userMetadata = metadata;
    user.createdAt = user.updatedAt = now;
    if (!context.storage.users.create(user)) // lost a race with a sign-up for the same address
        return ok(obfuscatedUserJson(*email, metadata, now));
    sendAccountCode(context, user, CodePurpose::Signup, pending);
    return ok(userJson(user));
}

HttpResponse verify(ServerContext &context, const HttpRequest &request, const Caller &)
{
    const auto body = parseJsonObject(request.body);
    if (!body)
        return authError(request, 400, "bad_json", kBadJson);
    const std::string type = stringMember(*body, "type");
    const std::string token = stringMember(*body, "token");
    if (type.empty())
        return authError(request, 400, "validation_failed", "Verify requires a verification type");
    if (type != "signup" && type != "recovery" && type != "email" && type != "magiclink")
        return authError(request, 400, "validation_failed", "Unsupported verification type");
    if (!stringMember(*body, "token_hash").empty())
        return authError(
            request, 400, "validation_failed", "Verification by token_hash is not supported; send email and token");
    const auto email = normalizeEmail(stringMember(*body, "email"));
    if (!email)
        return authError(request, 422, "validation_failed", "Unable to validate email address: invalid format");
    if (token.empty())
        return authError(request, 400, "validation_failed", "Verify requires a token");

    auto user = context.storage.users.byEmail(*email);
    if (!user)
        return authError(request, 403, "otp_expired", kOtpInvalid);
    if (user->disabledAt)
        return authError(request, 403, "user_banned", "User is banned");
    std::vector<CodePurpose> purposes;
    if (type != "recovery")
        purposes.push_back(CodePurpose::Signup);
    if (type != "signup")
        purposes.push_back(CodePurpose::Recovery);
    const RedeemedCode redeemed = redeemAccountCode(context, *user, purposes, token);
    // Past the address's budget of wrong guesses: refused as any over-eager client is.
    if (redeemed.outcome == CodeOutcome::OutOfGuesses)
        return authError(request, 429, "over_request_rate_limit", "Request rate limit reached");
    // A mistyped live code is told apart from one that is spent, expired or was never
    // sent (which also covers addresses without an account).
    if (redeemed.outcome != CodeOutcome::Accepted)
        return authError(
            request, 403, redeemed.outcome == CodeOutcome::Wrong ? "otp_invalid" : "otp_expired", kOtpInvalid);
    if (!redeemed.pending.passwordHash.empty())
        user->passwordHash = redeemed.pending.passwordHash;
    if (!redeemed.pending.userMetadata.empty())
        user->userMetadata = parseJsonObject(redeemed.pending.userMetadata).value_or(nlohmann::json::object());
    if (!user->emailConfirmedAt) {
        user->emailConfirmedAt = context.clock.nowMicros();
        user->userMetadata["email_verified"] = true;
        context.storage.invitations.remove(user->email); // used: one account per invitation
    }
    return ok(startSession(context, std::move(*user), "otp"));
}

HttpResponse resend(ServerContext &context, const HttpRequest &request, const Caller &)
{
    const auto body = parseJsonObject(request.body);
    if (!body)
        return authError(request, 400, "bad_json", kBadJson);
    const std::string type = stringMember(*body, "type");
    if (type != "signup" && type != "email_change")
        return authError(
            request, 400, "validation_failed", "Missing one of these types: signup, email_change, sms, phone_change");
    const auto email = normalizeEmail(stringMember(*body, "email"));
    if (!email)
        return authError(request, 400, "validation_failed", "Unable to validate email address: invalid format");
    if (type != "signup")
        return ok(nlohmann::json::object());
    if (auto tooSoon = takeMailTurn(context, request, *email, CodePurpose::Signup))
        return std::move(*tooSoon);
    auto user = context.storage.users.byEmail(*email);
    // Unknown or already confirmed: the same empty answer after the same work, so
    // addresses cannot be probed.
    if (user && !user->emailConfirmedAt)
        sendAccountCode(context, *user, CodePurpose::Signup);
    else
        mirrorAccountCode(context, CodePurpose::Signup);
    return ok(nlohmann::json::object());
}

HttpResponse recover(ServerContext &context, const HttpRequest &request, const Caller &)
{
    const auto body = parseJsonObject(request.body);
    if (!body)
        return authError(request, 400, "bad_json", kBadJson);
    const auto email = normalizeEmail(stringMember(*body, "email"));
    if (!email)
        return authError(request, 400, "validation_failed", "Unable to validate email address: invalid format");
    if (auto tooSoon = takeMailTurn(context, request, *email, CodePurpose::Recovery))
        return std::move(*tooSoon);
    if (auto user = context.storage.users.byEmail(*email)) {
        sendAccountCode(context, *user, CodePurpose::Recovery);
    } else {
        mirrorAccountCode(context, CodePurpose::Recovery); // the same work, so the time tells nothing
    }
    return ok(nlohmann::json::object());
}
