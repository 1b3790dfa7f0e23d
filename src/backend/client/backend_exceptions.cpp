#include "backend/client/backend_exceptions.h"

BackendException::BackendException(QString message)
    : m_message(std::move(message))
    , m_what(text().toUtf8())
{
}

AuthException::AuthException(QString message, int status, QString code)
    : BackendException(std::move(message))
    , m_status(status)
    , m_code(std::move(code))
{
}

RestException::RestException(QString message, int status, QString code, QString details, QString hint)
    : BackendException(std::move(message))
    , m_status(status)
    , m_code(std::move(code))
    , m_details(std::move(details))
    , m_hint(std::move(hint))
{
}

FunctionException::FunctionException(QString message, int status, QJsonValue details, QString reasonPhrase)
    : BackendException(std::move(message))
    , m_status(status)
    , m_details(std::move(details))
    , m_reasonPhrase(std::move(reasonPhrase))
{
}
