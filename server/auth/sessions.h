#pragma once

#include "context/server_context.h"

#include <nlohmann/json.hpp>

// Session answers: a signed access token plus the refresh token for the session's
// current position in its rotation chain.
nlohmann::json sessionResponse(const ServerContext &context, const UserRecord &user, const SessionRecord &session);

// Starts a new session for the user (after a password sign-in or a verified code) and
// records the sign-in time.
nlohmann::json startSession(ServerContext &context, UserRecord user, const std::string &amrMethod);
