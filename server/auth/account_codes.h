#pragma once

#include "context/server_context.h"
#include "http/http_types.h"

#include <optional>
#include <string>
#include <vector>

// Six-digit one-time codes sent by mail for sign-up confirmation and password recovery.
// Only a keyed hash is stored; a code expires and is void after too many wrong guesses.

// What a sign-up asked for, carried by its code until the code is verified.
struct PendingSignup
{
    std::string passwordHash;
    std::string userMetadata; // JSON text
};

// Takes the address's turn for a code mail of this purpose, whether or not it has an
// account (so the answer cannot tell): the 429 over_email_send_rate_limit answer when the
// last one went out too recently. Asked before any other work on the address.
std::optional<HttpResponse> takeMailTurn(
    ServerContext &context, const HttpRequest &request, const std::string &address, CodePurpose purpose);

// Mails a new code (replacing any earlier one), after takeMailTurn granted the turn.
// Updates and saves `user`. A sign-up code carries the password and data of the sign-up
// that asked for it; a resent one (no `pending`) keeps those of the code it replaces.
void sendAccountCode(ServerContext &context, UserRecord &user, CodePurpose purpose, const PendingSignup &pending = {});

// The reserved account sign-up and recovery mirror their work on; no person signs in to it.
inline constexpr const char *kDecoyAccountId = "00000000-0000-0000-0000-000000000000";

// The storage work of sendAccountCode without a mail, done on a reserved account that
// nobody can sign in as (no address, no password). Sign-up and recovery do it where an
// address has no account (or, in sign-up, a confirmed one), so the time an answer takes
// does not tell whether the address has an account: both paths hash and write alike.
void mirrorAccountCode(ServerContext &context, CodePurpose purpose);
// Creates that reserved account if the database does not hold it yet (at start).
void ensureDecoyAccount(ServerContext &context);
// Stands in for creating an account: the same kind of write, on the reserved account.
void mirrorAccountWrite(ServerContext &context);

enum class CodeOutcome {
    Accepted, // every code of the user is now spent
    Wrong, // a live code, another value; the guess counted against it
    NoLiveCode, // none, expired, or out of guesses
    OutOfGuesses, // the address used up its guesses across all codes for now: not even tried
};
struct RedeemedCode
{
    CodeOutcome outcome = CodeOutcome::NoLiveCode;
    PendingSignup pending; // of an accepted sign-up code
};

// Tries `code` against the user's live codes of these purposes, in order. A wrong guess
// counts against the code and against the address's budget across all its codes; the
// guess that spends that budget mails its owner that someone is trying codes.
RedeemedCode redeemAccountCode(
    ServerContext &context, const UserRecord &user, const std::vector<CodePurpose> &purposes, const std::string &code);
