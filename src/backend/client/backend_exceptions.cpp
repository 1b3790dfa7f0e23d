/*
 * Constructs the backend exceptions and translates a caught failure for the screens, either as a
 * FailureInfo or as one Italian sentence. Both routes recognise a refused API key through the same
 * status and message check before they treat the failure as an ordinary refusal. The type tests
 * run from specific to general, so their order decides the result.
 */
#include "backend/client/backend_exceptions.h"

#include "core/errors/error_messages.h"
#include "core/errors/failure_info.h"
#include "core/errors/secure_storage_error.h"

// m_what is built from text(), which reads m_message, so m_message must stay declared first.
// Keeping the UTF-8 bytes in a member lets the pointer from what() live as long as the exception.
BackendException::BackendException(QString message)
    : m_message(std::move(message))
    , m_what(text().toUtf8())
{ }

AuthException::AuthException(QString message, int status, QString code)
    : BackendException(std::move(message))
    , m_status(status)
    , m_code(std::move(code))
{ }

RestException::RestException(QString message, int status, QString code, QString details, QString hint)
    : BackendException(std::move(message))
    , m_status(status)
    , m_code(std::move(code))
    , m_details(std::move(details))
    , m_hint(std::move(hint))
{ }

FunctionException::FunctionException(QString message, int status, QJsonValue details, QString reasonPhrase)
    : BackendException(std::move(message))
    , m_status(status)
    , m_details(std::move(details))
    , m_reasonPhrase(std::move(reasonPhrase))
{ }

namespace {
// The gateway's answers (velandra-server's and a hosted project's) to a missing or wrong
// publishable key: 401 with one of these messages and no error code.
bool refusesTheApiKey(int status, const QString &message)
{
    // The match is exact: a 401 with any other message, such as an expired token, is not a key
    // refusal.
    return status == 401
        && (message == QLatin1String("Invalid API key") || message == QLatin1String("No API key found in request"));
}

int statusOf(const BackendException &error)
{
    if (const auto *auth = dynamic_cast<const AuthException *>(&error))
        return auth->status();
    if (const auto *rest = dynamic_cast<const RestException *>(&error))
        return rest->status();
    if (const auto *function = dynamic_cast<const FunctionException *>(&error))
        return function->status();
    // A NetworkException carries no status and ends here, so it can never pass the 401 check.
    return 0;
}
} // namespace

FailureInfo failureInfoOf(const std::exception &error)
{
    // This must precede the AuthException branch, which would otherwise report a refused key by
    // its auth code and leave apiKeyRefused unset.
    if (const auto *backend = dynamic_cast<const BackendException *>(&error);
        backend && refusesTheApiKey(statusOf(*backend), backend->message())) {
        FailureInfo refused = FailureInfo::other(backend->text());
        refused.apiKeyRefused = true;
        return refused;
    }
    if (const auto *auth = dynamic_cast<const AuthException *>(&error))
        return FailureInfo::auth(auth->code(), auth->text());
    if (const auto *backend = dynamic_cast<const BackendException *>(&error))
        return FailureInfo::other(backend->text());
    if (dynamic_cast<const SecureStorageError *>(&error))
        return FailureInfo::deviceStore(QString::fromUtf8(error.what()));
    return FailureInfo::other(QString::fromUtf8(error.what()));
}

FailureInfo failureInfoOf(std::exception_ptr error)
{
    try {
        // Rethrowing is the way to reach the object behind an exception_ptr; the pointer must not
        // be null.
        std::rethrow_exception(std::move(error));
    } catch (const std::exception &caught) {
        return failureInfoOf(caught);
    } catch (...) {
        return FailureInfo::other(QStringLiteral("Errore sconosciuto"));
    }
}

QString failureSentence(std::exception_ptr error)
{
    QString text;
    try {
        // The first matching handler wins, so this one has to stand before its base class
        // BackendException. It also catches NoLocalCopyException.
        std::rethrow_exception(std::move(error));
    } catch (const NetworkException &) {
        return error_messages::kConnectionError;
    } catch (const BackendException &backend) {
        if (refusesTheApiKey(statusOf(backend), backend.message()))
            return error_messages::kApiKeyRefused;
        text = backend.message();
    } catch (const std::exception &other) {
        text = QString::fromUtf8(other.what());
    } catch (...) { }
    text = text.trimmed();
    // Covers blank messages as well as thrown objects that are not std::exception, which leave
    // text empty.
    if (text.isEmpty())
        return QStringLiteral("Errore sconosciuto.");
    // "Sessione scaduta" gains a full stop, while "Riprova!" is left as it is.
    if (!text.endsWith(u'.') && !text.endsWith(u'!') && !text.endsWith(u'?'))
        text += u'.';
    return text;
}
