/*
 * Sends a request without blocking and copies the finished reply into a plain HttpResponse, so
 * nothing returned depends on the network reply's lifetime. HTTP error statuses and network
 * failures are both returned as values, for the callers to judge.
 */
#include "backend/client/http_transport.h"

#include <QCoroNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace {
constexpr int kTransferTimeoutMs = 30000;
}

HttpTransport::HttpTransport()
{
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QCoro::Task<HttpResponse> HttpTransport::send(
    QByteArray method, QUrl url, HttpHeaders headers, std::optional<QByteArray> body)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // setRawHeader overwrites, so when a name occurs twice in the list the later entry is the one
    // sent.
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);

    // The deleter runs on every way out of the coroutine. It uses deleteLater because execution
    // may resume from within the reply's own signal.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        body ? m_network.sendCustomRequest(request, method, *body) : m_network.sendCustomRequest(request, method),
        [](QNetworkReply *r) { r->deleteLater(); });
    co_await reply.get();

    HttpResponse response;
    // Without an HTTP answer the attribute is invalid and toInt gives 0, the mark of an unanswered
    // request.
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    response.headers = reply->rawHeaderPairs();
    response.body = reply->readAll();
    // Qt also sets an error for statuses such as 404, so the error is copied only when no answer
    // arrived.
    if (response.status == 0) {
        response.networkError = reply->error();
        response.networkErrorText = reply->errorString();
    }
    co_return response;
}
