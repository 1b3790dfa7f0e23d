#pragma once

#include "app/server_context.h"
#include "http/http_types.h"

#include <optional>
#include <string>

// Six-digit one-time codes sent by mail for sign-up confirmation and password recovery.
// Only a keyed hash is stored; a code expires and is void after too many wrong guesses.

// Mails a new code (replacing any earlier one) unless the last mail to this user went out
// too recently: then the 429 over_email_send_rate_limit answer. Updates and saves `user`.
std::optional<HttpResponse> sendAccountCode(
    ServerContext &context, const HttpRequest &request, UserRecord &user, CodePurpose purpose);

// True when `code` is the user's current, unexpired code for that purpose; then every
// code of the user is spent. A wrong guess counts against the code.
bool redeemAccountCode(ServerContext &context, const std::string &userId, CodePurpose purpose, const std::string &code);
