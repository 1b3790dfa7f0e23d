/*
 * Turns a failed HttpResponse into the exception for its service. The auth and table mappers look
 * through the JSON body for known string keys in order of preference, then fall back to the raw
 * text, the reason phrase or the status. Auth failures also get a normalised code, and table
 * failures that hit a server limit get an Italian message. The network mapper reads only the
 * transport's error fields.
 */
#include "backend/client/error_mapping.h"

#include "backend/client/network_failure_text.h"

#include <QJsonObject>

#include <optional>

namespace {

QString firstString(const QJsonObject &body, std::initializer_list<const char *> keys)
{
    // The first key holding a string wins, and other types are skipped: {"code": 400,
    // "error_code": "otp_expired"} gives "otp_expired" for the keys code, error_code. An empty
    // string also counts as found.
    for (const char *key : keys) {
        const QJsonValue value = body.value(QLatin1String(key));
        if (value.isString())
            return value.toString();
    }
    return {};
}

// Auth servers from before machine-readable codes said what went wrong only in the text.
QString codeForLegacyMessage(const QString &message)
{
    if (message == QLatin1String("Invalid login credentials"))
        return QStringLiteral("invalid_credentials");
    if (message == QLatin1String("Email not confirmed"))
        return QStringLiteral("email_not_confirmed");
    if (message == QLatin1String("Invalid Refresh Token: Refresh Token Not Found"))
        return QStringLiteral("refresh_token_not_found");
    if (message.startsWith(QLatin1String("Invalid Refresh Token")) && message.endsWith(QLatin1String("Already Used")))
        return QStringLiteral("refresh_token_already_used");
    return {};
}

QString fallbackMessage(const HttpResponse &response)
{
    if (!response.reasonPhrase.isEmpty())
        return response.reasonPhrase;
    // A reply may come without a reason phrase, as over HTTP/2; a 502 then reads "HTTP 502".
    return QStringLiteral("HTTP %1").arg(response.status);
}

// program_limit_exceeded: a bound of the server on what one request (413) or one account
// (any other status) may store. Screens show a refusal's message as it is, and the
// server's is English.
std::optional<QString> limitMessage(const HttpResponse &response, const QString &code)
{
    if (code != QLatin1String("54000"))
        return std::nullopt;
    if (response.status == 413)
        return QStringLiteral("Il server non accetta così tante voci in una sola volta: riprova con meno voci.");
    return QStringLiteral("Il server non accetta altre voci per questo account: ne conserva già quante ne "
                          "consente. Elimina definitivamente le voci che non ti servono (svuota anche il "
                          "cestino) o chiedi a chi gestisce il server di alzare il limite.");
}

} // namespace

AuthException authExceptionFrom(const HttpResponse &response)
{
    // A body that is not a JSON object yields an empty object here, so the lookups below find
    // nothing and the fallbacks apply.
    const QJsonObject body = response.json().object();

    // `error` comes last because in the OAuth shape it holds a code, with the readable text in
    // error_description.
    QString message = firstString(body, {"msg", "message", "error_description", "error"});
    if (message.isEmpty())
        message = fallbackMessage(response);

    QString code = firstString(body, {"code", "error_code"});
    if (code.isEmpty())
        code = QString::fromUtf8(response.header("x-sb-error-code"));
    if (code.isEmpty())
        code = firstString(body, {"error"});
    // The OAuth shape's "invalid_grant" says nothing the screens can use; the text does.
    const QString legacy = codeForLegacyMessage(message);
    // A specific code from the server is kept. With error "invalid_grant" and error_description
    // "Invalid login credentials", code starts as "invalid_grant" and becomes
    // "invalid_credentials".
    if (!legacy.isEmpty() && (code.isEmpty() || code == QLatin1String("invalid_grant")))
        code = legacy;

    return AuthException(message, response.status, code);
}

RestException restExceptionFrom(const HttpResponse &response)
{
    const QJsonDocument document = response.json();
    // Also true for a JSON array or an empty body; the trimmed body text, if there is any, becomes
    // the message.
    if (!document.isObject()) {
        const QString text = QString::fromUtf8(response.body).trimmed();
        return RestException(text.isEmpty() ? fallbackMessage(response) : text, response.status, {}, {}, {});
    }
    const QJsonObject body = document.object();
    const QString code = firstString(body, {"code"});
    // A limit message replaces the server's own, while the code, details and hint still pass
    // through unchanged.
    QString message = limitMessage(response, code).value_or(firstString(body, {"message", "msg", "error"}));
    if (message.isEmpty())
        message = fallbackMessage(response);
    return RestException(message, response.status, code, firstString(body, {"details"}), firstString(body, {"hint"}));
}

NetworkException networkExceptionFrom(const HttpResponse &response)
{
    // The timeout flag is kept apart from the text, so callers can tell a request that may have
    // been carried out.
    return NetworkException(
        response.networkErrorText.isEmpty() ? QStringLiteral("Richiesta non riuscita") : response.networkErrorText,
        network_failure_text::isTimeout(response.networkError));
}
