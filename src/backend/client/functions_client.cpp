/*
 * Posts to a named function through sendAsCaller, which supplies the credentials and the retry
 * after a 401, and sorts the outcome into a reply or a FunctionException. Failures after an HTTP
 * answer carry the decoded body, so callers can read the function's own explanation.
 */
#include "backend/client/functions_client.h"

#include "backend/client/backend_exceptions.h"
#include "backend/client/caller_request.h"
#include "backend/client/http_transport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

QJsonValue answerOf(const HttpResponse &response)
{
    // An empty body gives null, which keeps it distinct from an answer made of text.
    if (response.body.isEmpty())
        return QJsonValue();
    const QJsonDocument document = response.json();
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    return QString::fromUtf8(response.body);
}

} // namespace

FunctionsClient::FunctionsClient(HttpTransport &http, AuthClient &auth, QUrl functionsBase)
    : m_http(http)
    , m_auth(auth)
    , m_functionsBase(std::move(functionsBase))
{ }

QCoro::Task<FunctionResponse> FunctionsClient::invoke(QString name)
{
    QUrl url = m_functionsBase;
    // The slash is added here, so a base path of "/base" and the name "hello" give "/base/hello".
    url.setPath(url.path() + QLatin1Char('/') + name);

    // Built first: a braced temporary inside the co_await is destroyed twice by GCC 12.
    const HttpHeaders noExtraHeaders;
    const QByteArray post = "POST"_ba;
    const HttpResponse response = co_await sendAsCaller(m_http, m_auth, post, url, noExtraHeaders);

    // Checked first because status 0 would also fail isSuccess and be reported as a non-2xx reply.
    if (!response.answered())
        throw FunctionException(response.networkErrorText, 0, QJsonValue(), QString());
    // Tested before the status, so a reply marked as a relay error throws even when its status is
    // 2xx.
    if (response.header("x-relay-error") == "true")
        throw FunctionException(
            u"Relay Error invoking the Edge Function"_s, response.status, answerOf(response), response.reasonPhrase);
    if (!response.isSuccess())
        throw FunctionException(u"Edge Function returned a non-2xx status code"_s, response.status, answerOf(response),
            response.reasonPhrase);
    co_return FunctionResponse {response.status, answerOf(response)};
}
