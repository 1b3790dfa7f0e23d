#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The signed-in user as the auth service describes it. `raw` keeps the whole object, so
// fields this system does not read survive a round trip through the session store.
struct AuthUser
{
    QString id;
    QString email;
    QJsonObject userMetadata;
    QJsonObject raw;

    // Accepts the bare user object or {"user": {...}}; none when there is no string id.
    static std::optional<AuthUser> fromJson(const QJsonObject &object);
};

struct AuthSession
{
    QString accessToken;
    QString refreshToken;
    QString tokenType;
    qint64 expiresIn = 0;
    qint64 expiresAt = 0; // unix seconds
    AuthUser user;

    // A token answer or a stored session: none unless it has an access token, a refresh
    // token, an expiry and a user. A missing expires_at is computed from `nowSeconds`.
    static std::optional<AuthSession> fromJson(const QJsonObject &object, qint64 nowSeconds);
    QJsonObject toJson() const;
};

enum class AuthChangeEvent {
    InitialSession,
    SignedIn,
    SignedOut,
    TokenRefreshed,
    UserUpdated,
    PasswordRecovery,
};

// What sign-up and code verification answer: a user, and a session when one was granted.
struct AuthResponse
{
    std::optional<AuthUser> user;
    std::optional<AuthSession> session;
};
