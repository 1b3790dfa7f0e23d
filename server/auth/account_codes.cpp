/*
 * Issues and redeems the six-digit codes that confirm a sign-up or recover an account. Sending
 * checks the mail interval, stores a keyed hash of a new code with its expiry and any pending
 * sign-up data, and then mails the plain code, which is not stored. Redeeming hashes the guess the
 * same way, compares the two and hands the pending data back. The mirror functions repeat the
 * storage writes on a decoy account, without sending mail.
 */
#include "auth/account_codes.h"

#include "auth/auth_errors.h"
#include "common/encoding.h"
#include "common/log.h"
#include "common/random.h"
#include "security/hmac.h"

namespace {
// The user and the purpose are part of the hashed text, so a sign-up code does not match as a
// recovery code or for another user. The key matters because six digits give only a million
// values, which a plain hash would not hide. Changing this text makes codes already stored
// unredeemable.
std::string codeHash(
    const ServerContext &context, const std::string &userId, CodePurpose purpose, const std::string &code)
{
    const std::string label = purpose == CodePurpose::Signup ? "signup" : "recovery";
    return hexEncode(hmacSha256(context.keys.jwtSecret, "one-time-code:" + userId + ":" + label + ":" + code));
}

MailMessage codeMail(const std::string &to, CodePurpose purpose, const std::string &code)
{
    if (purpose == CodePurpose::Signup)
        return {to, "Conferma il tuo account Velandra",
            "Il tuo codice di conferma Velandra è: " + code
                + "\n\nInseriscilo nell'applicazione per confermare il tuo indirizzo e-mail.\n"
                  "Se non hai creato un account, ignora questo messaggio.\n"};
    return {to, "Recupero dell'account Velandra",
        "Il tuo codice per reimpostare la password di Velandra è: " + code
            + "\n\nInseriscilo nell'applicazione per scegliere una nuova password.\n"
              "Se non hai chiesto il recupero, ignora questo messaggio.\n"};
}
// Nil UUID: no account created by sign-up can have it, and its empty address matches no
// normalised address, so nobody can sign in as it or reach it by address.
const char *const kDecoyId = "00000000-0000-0000-0000-000000000000";

UserRecord decoyAccount(std::int64_t now)
{
    UserRecord decoy;
    decoy.id = kDecoyId;
    decoy.createdAt = decoy.updatedAt = now;
    return decoy;
}

// Stores a fresh code for `user` and marks it sent; the code, for the mail.
std::string storeNewCode(
    ServerContext &context, UserRecord &user, CodePurpose purpose, const PendingSignup &pending, std::int64_t now)
{
    // A reference into `user`, so the caller's record carries the new time as well as the stored
    // one.
    auto &sentAt = purpose == CodePurpose::Signup ? user.confirmationSentAt : user.recoverySentAt;
    std::string code = randomDigits(6);
    // The seconds are widened before multiplying: one hour is 3,600,000,000 microseconds, too
    // large for 32 bits.
    context.storage.codes.save({user.id, purpose, codeHash(context, user.id, purpose, code),
        now + std::int64_t {context.config.codeSeconds} * 1000000, 0, pending.passwordHash, pending.userMetadata});
    sentAt = now;
    context.storage.users.save(user);
    return code;
}
} // namespace

void ensureDecoyAccount(ServerContext &context)
{
    if (!context.storage.users.byId(kDecoyId))
        context.storage.users.create(decoyAccount(context.clock.nowMicros()));
}

void mirrorAccountWrite(ServerContext &context)
{
    context.storage.users.save(decoyAccount(context.clock.nowMicros()));
}

// Goes through storeNewCode like a real request, but skips the interval check and drops the code
// it returns.
void mirrorAccountCode(ServerContext &context, CodePurpose purpose)
{
    const std::int64_t now = context.clock.nowMicros();
    UserRecord decoy = decoyAccount(now);
    storeNewCode(context, decoy, purpose, {}, now);
}

std::optional<HttpResponse> sendAccountCode(ServerContext &context, const HttpRequest &request, UserRecord &user,
    CodePurpose purpose, const PendingSignup &pending)
{
    const std::int64_t now = context.clock.nowMicros();
    auto &sentAt = purpose == CodePurpose::Signup ? user.confirmationSentAt : user.recoverySentAt;
    const std::int64_t interval = std::int64_t {context.config.emailIntervalSeconds} * 1000000;
    if (sentAt && now - *sentAt < interval) {
        // Rounds up to whole seconds: with 47.5 s left, 47,500,000 + 999,999 divided by 1,000,000
        // gives 48. The check above leaves at least one microsecond, so the answer is never 0.
        const auto wait = (*sentAt + interval - now + 999999) / 1000000;
        return authError(request, 429, "over_email_send_rate_limit",
            "For security purposes, you can only request this after " + std::to_string(wait) + " seconds.");
    }
    const std::string code = storeNewCode(context, user, purpose, pending, now);
    context.mailer.send(codeMail(user.email, purpose, code));
    logInfo(std::string("queued a ") + (purpose == CodePurpose::Signup ? "confirmation" : "recovery")
        + " code mail for user " + user.id);
    return std::nullopt;
}

RedeemedCode redeemAccountCode(
    ServerContext &context, const std::string &userId, CodePurpose purpose, const std::string &code)
{
    // Every guess is counted in the same step that checks the limit, so guesses sent at
    // once cannot all pass the check before any of them is counted.
    const auto stored = context.storage.codes.takeAttempt(
        userId, purpose, static_cast<int>(context.config.codeAttempts), context.clock.nowMicros());
    if (!stored)
        return {CodeOutcome::NoLiveCode, {}};
    // The attempt is already counted here, so a wrong guess uses one up. The comparison takes the
    // same time wherever the hashes differ.
    if (!constantTimeEquals(stored->codeHash, codeHash(context, userId, purpose, code)))
        return {CodeOutcome::Wrong, {}};
    // Removed before success is reported, so an accepted code cannot be redeemed again.
    context.storage.codes.removeAll(userId);
    return {CodeOutcome::Accepted, {stored->passwordHash, stored->userMetadata}};
}
