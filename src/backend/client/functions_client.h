#pragma once

#include <QCoroTask>
#include <QJsonValue>
#include <QString>
#include <QUrl>

class AuthClient;
class HttpTransport;

struct FunctionResponse
{
    int status = 0;
    QJsonValue data; // the parsed JSON answer, its text, or null when empty
};

// Invokes a backend function by POST with the user's access token and no body.
// Anything but a 2xx reply (and a request that could not be sent) is a FunctionException.
class FunctionsClient
{
public:
    FunctionsClient(HttpTransport &http, AuthClient &auth, QUrl functionsBase);

    QCoro::Task<FunctionResponse> invoke(QString name);

private:
    HttpTransport &m_http;
    AuthClient &m_auth;
    QUrl m_functionsBase;
};
