/*
 * Builds a callable that holds the auth client by reference, so the client must outlive it.
 */
#include "app/state/secure_session_storage.h"

#include "backend/client/auth_client.h"

CurrentUserId currentUserIdOf(AuthClient &auth)
{
    return [&auth]() -> std::optional<QString> {
        if (const auto user = auth.currentUser())
            return user->id;
        return std::nullopt;
    };
}
