#include "backend/client/http_transport.h"

#include "backend/client/network_failure_text.h"
#include "core/async/next_emission.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>

HttpTransport::HttpTransport()
{
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QCoro::Task<HttpResponse> HttpTransport::send(
    QByteArray method, QUrl url, HttpHeaders headers, std::optional<QByteArray> body)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(int(m_transferTimeout.count()));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);

    // The manager deletes its replies when it goes first (the transport destroyed with a
    // request in flight, which finishes it first): the wait then ends with SenderGone, and
    // nothing deletes the reply twice.
    const QPointer<QNetworkReply> reply(
        body ? m_network.sendCustomRequest(request, method, *body) : m_network.sendCustomRequest(request, method));
    const auto disposeOfReply = qScopeGuard([&reply] {
        if (reply)
            reply->deleteLater();
    });
    if (!reply->isFinished())
        co_await nextEmission(reply.data(), &QNetworkReply::finished);

    HttpResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    response.headers = reply->rawHeaderPairs();
    response.body = reply->readAll();
    if (response.status == 0) {
        response.networkError = reply->error();
        response.networkErrorText = network_failure_text::textFor(reply->error(), url);
    }
    co_return response;
}
