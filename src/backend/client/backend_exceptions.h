#pragma once

#include <QJsonValue>
#include <QString>

#include <exception>

// A failure of the backend layer. Its text reads "Exception: {message}" in full, which is
// what the screens show (or trim). Messages never carry a token or a password.
class BackendException : public std::exception
{
public:
    explicit BackendException(QString message);

    const QString &message() const { return m_message; }
    QString text() const { return QStringLiteral("Exception: ") + m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// No answer came from the backend at all (connection refused, timeout, TLS failure): it
// could not be reached, as opposed to a service that answered with a refusal.
class NetworkException : public BackendException
{
public:
    explicit NetworkException(QString message, bool timedOut = false)
        : BackendException(std::move(message))
        , m_timedOut(timedOut)
    { }

    // The request was sent and no answer came in time: the backend may have done it.
    bool timedOut() const { return m_timedOut; }

private:
    bool m_timedOut;
};

// The backend could not be reached and this device holds no copy of the vault to open
// instead: it has never been in touch with the backend for this user.
class NoLocalCopyException : public NetworkException
{
public:
    using NetworkException::NetworkException;
};

// The auth service refused a request. `code` is its machine-readable error code
// ("invalid_credentials", "otp_expired", ...), empty when the service gave none.
class AuthException : public BackendException
{
public:
    AuthException(QString message, int status, QString code);

    int status() const { return m_status; }
    const QString &code() const { return m_code; }

private:
    int m_status;
    QString m_code;
};

// The table service refused a request: the error object it answered with.
class RestException : public BackendException
{
public:
    RestException(QString message, int status, QString code, QString details, QString hint);

    int status() const { return m_status; }
    const QString &code() const { return m_code; }
    const QString &details() const { return m_details; }
    const QString &hint() const { return m_hint; }

private:
    int m_status;
    QString m_code;
    QString m_details;
    QString m_hint;
};

// A function invocation that did not end in a 2xx reply: a non-2xx status, a relay error,
// or a request that could not be sent at all (status 0, no details, no reason phrase).
class FunctionException : public BackendException
{
public:
    FunctionException(QString message, int status, QJsonValue details, QString reasonPhrase);

    int status() const { return m_status; }
    // The function's own answer: its parsed JSON, or its text, or null when there was none.
    const QJsonValue &details() const { return m_details; }
    const QString &reasonPhrase() const { return m_reasonPhrase; }

private:
    int m_status;
    QJsonValue m_details;
    QString m_reasonPhrase;
};

struct FailureInfo;

// What the notice tables need from any failure: the auth code of an AuthException, else
// the failure's text ("Exception: {message}" for backend failures, what() for others).
FailureInfo failureInfoOf(const std::exception &error);
FailureInfo failureInfoOf(std::exception_ptr error);

// A failure as one Italian sentence for a screen that tells it in its own words around it:
// a backend that could not be reached is the connection notice (never the network layer's
// English text), a backend refusal its message without "Exception: ", anything else its
// own text; always ending with a full stop.
QString failureSentence(std::exception_ptr error);
