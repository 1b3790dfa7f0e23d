/*
 * Issues six-digit codes by mail and redeems them, keeping only a keyed hash in storage. Sending
 * goes through takeMailTurn for the address's interval, then sendAccountCode, which stores the
 * hash before the mail is queued. Redeeming first spends a guess from the address's budget, then
 * tries the code under each requested purpose until one matches. The mirror functions run the same
 * storage work on a reserved account, which ensureDecoyAccount must have created beforehand. State
 * lives in the context's storage, and times are in microseconds.
 */
#include "auth/account_codes.h"

#include "auth/auth_errors.h"
#include "common/encoding.h"
#include "common/log.h"
#include "common/random.h"
#include "common/server_metrics.h"
#include "security/hmac.h"

#include <algorithm>

namespace {
// The user id and purpose are part of the hashed text, so the same six digits stored for another
// user or for the other purpose do not match. The key is the JWT secret: changing it voids every
// code still outstanding. Storing and checking both call this, so a change to the text must reach
// both at once.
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
const char *const kDecoyId = kDecoyAccountId;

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
    // A reference into `user`, so the assignment below reaches the record that is saved and the
    // caller's copy too.
    auto &sentAt = purpose == CodePurpose::Signup ? user.confirmationSentAt : user.recoverySentAt;
    std::string code = randomDigits(6);
    // The lifetime is widened to 64 bits before the multiplication: 3600 seconds is already
    // 3600000000 microseconds, more than a signed 32-bit integer holds.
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

void mirrorAccountCode(ServerContext &context, CodePurpose purpose)
{
    const std::int64_t now = context.clock.nowMicros();
    UserRecord decoy = decoyAccount(now);
    // The returned digits are dropped, so nobody ever learns the code stored for the reserved
    // account.
    storeNewCode(context, decoy, purpose, {}, now);
}

std::optional<HttpResponse> takeMailTurn(
    ServerContext &context, const HttpRequest &request, const std::string &address, CodePurpose purpose)
{
    const std::int64_t now = context.clock.nowMicros();
    const std::int64_t interval = std::int64_t {context.config.emailIntervalSeconds} * 1000000;
    const auto turn = context.storage.addressMails.takeTurn(address, purpose, interval, now);
    if (turn.granted)
        return std::nullopt;
    // Rounds up to whole seconds, so a client that waits as told is not refused for a leftover
    // fraction: with 47.3 seconds left it says 48. The floor of 1 avoids telling a refused client
    // to wait 0 seconds.
    const auto wait = std::max<std::int64_t>(1, (turn.lastSentAt + interval - now + 999999) / 1000000);
    return authError(request, 429, "over_email_send_rate_limit",
        "For security purposes, you can only request this after " + std::to_string(wait) + " seconds.");
}

void sendAccountCode(ServerContext &context, UserRecord &user, CodePurpose purpose, const PendingSignup &pending)
{
    const std::string code = storeNewCode(context, user, purpose, pending, context.clock.nowMicros());
    context.mailer.send(codeMail(user.email, purpose, code));
    // Logs the user id and purpose only; the code and the address stay out of the log.
    logInfo(std::string("queued a ") + (purpose == CodePurpose::Signup ? "confirmation" : "recovery")
        + " code mail for user " + user.id);
}

namespace {
CodeOutcome tryCode(ServerContext &context, const std::string &userId, CodePurpose purpose, const std::string &code,
    PendingSignup &pending)
{
    // Every guess is counted in the same step that checks the limit, so guesses sent at
    // once cannot all pass the check before any of them is counted.
    const auto stored = context.storage.codes.takeAttempt(
        userId, purpose, static_cast<int>(context.config.codeAttempts), context.clock.nowMicros());
    if (!stored)
        return CodeOutcome::NoLiveCode;
    // Compares hash with hash in constant time, so the duration does not show how much of the
    // value matched.
    if (!constantTimeEquals(stored->codeHash, codeHash(context, userId, purpose, code)))
        return CodeOutcome::Wrong;
    // Removal is by user, not by purpose, so accepting a recovery code also spends a pending
    // sign-up code.
    context.storage.codes.removeAll(userId);
    pending = {stored->passwordHash, stored->userMetadata};
    return CodeOutcome::Accepted;
}

void warnOwnerOfGuessing(ServerContext &context, const UserRecord &user, std::int64_t windowEndsAt)
{
    if (!context.storage.codeGuesses.claimOwnerWarning(user.id))
        return; // another guess, maybe on another instance, sent it
    // Rounds up to whole hours: 90 minutes left gives 2 and "ore", while 20 minutes gives 1 and
    // "ora".
    const auto hours = std::max<std::int64_t>(1, (windowEndsAt - context.clock.nowMicros() + 3599999999) / 3600000000);
    context.mailer.send({user.email, "Tentativi sui codici del tuo account Velandra",
        "Qualcuno ha provato più volte codici sbagliati per il tuo account Velandra.\n\n"
        "Per proteggerti, i codici inviati a questo indirizzo non saranno accettati per circa "
            + std::to_string(hours) + (hours == 1 ? " ora" : " ore")
            + ".\nSe non sei stato tu, la tua password resta valida e non devi fare nulla; "
              "se i tentativi continuano, valuta di cambiarla.\n"});
    logInfo("too many wrong one-time codes for user " + user.id + ": verification paused, owner told");
}
} // namespace

RedeemedCode redeemAccountCode(
    ServerContext &context, const UserRecord &user, const std::vector<CodePurpose> &purposes, const std::string &code)
{
    const std::int64_t now = context.clock.nowMicros();
    // One budget per address across all its codes: a resend brings a fresh code, not more
    // guesses. Taken before the guess is tried, so parallel guesses cannot overdraw it.
    const auto taken = context.storage.codeGuesses.take(user.id, context.config.codeGuessesPerAddress,
        std::int64_t {context.config.codeGuessWindowSeconds} * 1000000, now);
    // Refused before tryCode runs, so even the right code fails while the budget is spent, and the
    // attempts of the stored codes stay untouched.
    if (!taken) {
        countRefusal(ServerMetrics::Limit::CodeGuesses);
        return {CodeOutcome::OutOfGuesses, {}};
    }
    RedeemedCode redeemed;
    bool wrong = false;
    // The order of `purposes` matters: the first match ends the loop, while a miss has already
    // cost an attempt on each live code tried before it.
    for (const CodePurpose purpose : purposes) {
        redeemed.outcome = tryCode(context, user.id, purpose, code, redeemed.pending);
        if (redeemed.outcome == CodeOutcome::Accepted)
            break;
        // Remembered apart from the outcome, which the next purpose overwrites: Wrong for sign-up
        // followed by NoLiveCode for recovery must still be reported and charged as Wrong.
        wrong = wrong || redeemed.outcome == CodeOutcome::Wrong;
    }
    if (redeemed.outcome != CodeOutcome::Accepted && wrong) {
        redeemed.outcome = CodeOutcome::Wrong;
        // With a budget of 10, the wrong guess that brings the count to 10 triggers the warning.
        if (taken->guesses >= std::int64_t {context.config.codeGuessesPerAddress})
            warnOwnerOfGuessing(context, user, taken->windowEndsAt);
        return redeemed;
    }
    // The right code, or no code to guess at: not a wrong guess.
    context.storage.codeGuesses.giveBack(user.id);
    // An empty `purposes` also ends here, with the default NoLiveCode and the guess returned.
    return redeemed;
}
