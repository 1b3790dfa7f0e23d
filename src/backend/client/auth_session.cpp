/*
 * Converts the auth service's JSON into user and session values and back. Parsing is all or
 * nothing: a session comes out only once both tokens, a positive lifetime and a user with an id
 * were found, so callers test one optional instead of single fields. The session parser hands the
 * nested user to the user parser, and serializing writes the same keys that parsing reads, so a
 * session can make the round trip.
 */
#include "backend/client/auth_session.h"

std::optional<AuthUser> AuthUser::fromJson(const QJsonObject &object)
{
    const QJsonObject user
        = object.value(QLatin1String("user")).isObject() ? object.value(QLatin1String("user")).toObject() : object;
    const QJsonValue id = user.value(QLatin1String("id"));
    if (!id.isString() || id.toString().isEmpty())
        return std::nullopt;
    AuthUser result;
    result.id = id.toString();
    result.email = user.value(QLatin1String("email")).toString();
    result.userMetadata = user.value(QLatin1String("user_metadata")).toObject();
    // Holds the unwrapped object, so toJson can nest it under "user" without doubling an envelope.
    result.raw = user;
    return result;
}

std::optional<AuthSession> AuthSession::fromJson(const QJsonObject &object, qint64 nowSeconds)
{
    const QJsonValue access = object.value(QLatin1String("access_token"));
    const QJsonValue refresh = object.value(QLatin1String("refresh_token"));
    const QJsonValue expiresIn = object.value(QLatin1String("expires_in"));
    const QJsonValue user = object.value(QLatin1String("user"));
    if (!access.isString() || access.toString().isEmpty() || !refresh.isString() || refresh.toString().isEmpty()
        || !expiresIn.isDouble() || expiresIn.toDouble() <= 0 || !user.isObject())
        return std::nullopt;
    std::optional<AuthUser> parsedUser = AuthUser::fromJson(user.toObject());
    if (!parsedUser)
        return std::nullopt;

    AuthSession session;
    session.accessToken = access.toString();
    session.refreshToken = refresh.toString();
    session.tokenType = object.value(QLatin1String("token_type")).toString(QStringLiteral("bearer"));
    session.expiresIn = expiresIn.toInteger();
    const QJsonValue expiresAt = object.value(QLatin1String("expires_at"));
    // A stored expiry wins, since counting again from now would prolong an old session. Without
    // one, nowSeconds 1000 and expires_in 3600 give 4600.
    session.expiresAt = expiresAt.isDouble() ? expiresAt.toInteger() : nowSeconds + session.expiresIn;
    session.user = *parsedUser;
    return session;
}

// The user is written from raw alone, so a change made only to id, email or userMetadata is not
// serialized.
QJsonObject AuthSession::toJson() const
{
    return QJsonObject {
        {QStringLiteral("access_token"), accessToken},
        {QStringLiteral("token_type"), tokenType},
        {QStringLiteral("expires_in"), expiresIn},
        {QStringLiteral("expires_at"), expiresAt},
        {QStringLiteral("refresh_token"), refreshToken},
        {QStringLiteral("user"), user.raw},
    };
}
