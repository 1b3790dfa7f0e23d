// GET and PUT /auth/v1/user, POST /auth/v1/logout.
#include "auth/auth_errors.h"
#include "auth/auth_routes.h"
#include "auth/credentials.h"
#include "auth/user_json.h"
#include "common/encoding.h"
#include "common/json_body.h"
#include "http/query_string.h"

// The caller already carries its user record, so this only renders it and does not read storage.
HttpResponse getUser(ServerContext &, const HttpRequest &, const Caller &caller)
{
    return HttpResponse::json(200, userJson(*caller.user).dump());
}

// Works on a copy of the caller's record, and each refusal returns before the save, so a rejected
// request stores nothing. An empty body is accepted and is saved with just a new updatedAt.
HttpResponse updateUser(ServerContext &context, const HttpRequest &request, const Caller &caller)
{
    UserRecord user = *caller.user;
    const SessionRecord &session = *caller.session;
    const auto body = parseJsonObject(request.body);
    if (!body)
        return authError(request, 400, "bad_json", "Could not parse request body as JSON");

    const std::string email = stringMember(*body, "email");
    // An absent, null or non-string email is ignored, and a client may send back its current
    // address in whatever form normalizes to the stored one.
    if (!email.empty() && normalizeEmail(email) != user.email)
        return authError(
            request, 422, "validation_failed", "Changing the e-mail address is not supported by this server");
    bool passwordChanged = false;
    if (const auto password = body->find("password"); password != body->end() && !password->is_null()) {
        if (!password->is_string())
            return authError(request, 400, "validation_failed", "Password must be a string");
        const std::string newPassword = password->get<std::string>();
        if (auto rejected = rejectNewPassword(request, newPassword))
            return std::move(*rejected);
        // Checks against the current hash, so it has to run before the hash is replaced below.
        if (context.hasher.verify(newPassword, user.passwordHash))
            return authError(request, 422, "same_password", "New password should be different from the old password.");
        user.passwordHash = context.hasher.hash(newPassword);
        passwordChanged = true;
    }
    if (const auto data = body->find("data"); data != body->end() && data->is_object()) {
        // Shallow merge; a null value removes the key.
        for (const auto &[key, value] : data->items()) {
            // With {"a":1,"b":2} stored, sending {"a":null,"c":3} leaves {"b":2,"c":3}. A nested
            // object is replaced whole, not merged.
            if (value.is_null())
                user.userMetadata.erase(key);
            else
                user.userMetadata[key] = value;
        }
    }
    user.updatedAt = context.clock.nowMicros();
    context.storage.users.save(user);
    // Runs after the new hash is saved. The session that made the request is spared, so the caller
    // stays signed in while the account's other sessions end.
    if (passwordChanged) {
        // Someone who knew the old password must not keep a way in.
        context.storage.codes.removeAll(user.id);
        context.storage.sessions.removeAllOf(user.id, session.id);
    }
    return HttpResponse::json(200, userJson(user).dump());
}

HttpResponse logout(ServerContext &context, const HttpRequest &request, const Caller &caller)
{
    const std::string scope = queryValue(request.query, "scope").value_or("");
    // A missing scope and "global" both reach the last branch below. The text is echoed only when
    // it is valid UTF-8, because the JSON answer can carry nothing else.
    if (!scope.empty() && scope != "global" && scope != "local" && scope != "others")
        return authError(request, 400, "validation_failed",
            isValidUtf8(scope) ? "Unsupported logout scope \"" + scope + "\"" : "Unsupported logout scope");
    const UserRecord &user = *caller.user;
    const SessionRecord &session = *caller.session;
    if (scope == "local")
        context.storage.sessions.remove(session.id);
    else if (scope == "others")
        context.storage.sessions.removeAllOf(user.id, session.id);
    else
        context.storage.sessions.removeAllOf(user.id, {});
    HttpResponse response;
    response.status = 204;
    return response;
}
