/*
 * Turns table operations into HTTP requests and their answers into rows or exceptions. The public
 * methods only prepare a RestQuery and, where there is one, a JSON body; run() picks the headers,
 * sends the request through sendAsCaller() and interprets the response. A failure therefore
 * reaches the caller in the same form whichever operation was asked for.
 */
#include "backend/client/rest_client.h"

#include "backend/client/caller_request.h"
#include "backend/client/error_mapping.h"
#include "backend/client/http_transport.h"

#include <QJsonDocument>

#include <stdexcept>

using namespace Qt::StringLiterals;

RestClient::RestClient(HttpTransport &http, AuthClient &auth, QUrl restBase)
    : m_http(http)
    , m_auth(auth)
    , m_restBase(std::move(restBase))
{ }

QCoro::Task<QJsonArray> RestClient::select(
    QString table, QString columns, QList<EqFilter> filters, std::optional<int> limit)
{
    // Built first: a braced temporary inside the co_await is destroyed twice by GCC 12.
    const RestQuery query {table, columns, filters, limit};
    co_return co_await run("GET"_ba, query, std::nullopt, true);
}

QCoro::Task<QJsonArray> RestClient::insert(QString table, QJsonObject row, bool returnRows)
{
    RestQuery query {table, std::nullopt, {}, std::nullopt};
    if (returnRows)
        query.select = u"*"_s;
    // Named first: a temporary inside the co_await is destroyed twice by GCC 12.
    const std::optional<QJsonDocument> body = QJsonDocument(row);
    co_return co_await run("POST"_ba, query, body, returnRows);
}

QCoro::Task<> RestClient::insertMany(QString table, QJsonArray rows)
{
    const RestQuery query {table, std::nullopt, {}, std::nullopt};
    const std::optional<QJsonDocument> body = QJsonDocument(rows);
    co_await run("POST"_ba, query, body, false);
}

QCoro::Task<QJsonArray> RestClient::update(QString table, QJsonObject values, QList<EqFilter> filters, bool returnRows)
{
    // Checked before anything is sent. Inside a coroutine the exception is kept in the task and
    // surfaces when the caller awaits it.
    if (filters.isEmpty())
        throw std::invalid_argument("update without a filter");
    RestQuery query {table, std::nullopt, filters, std::nullopt};
    if (returnRows)
        query.select = u"*"_s;
    const std::optional<QJsonDocument> body = QJsonDocument(values);
    co_return co_await run("PATCH"_ba, query, body, returnRows);
}

QCoro::Task<QJsonArray> RestClient::remove(QString table, QList<EqFilter> filters, bool returnRows)
{
    if (filters.isEmpty())
        throw std::invalid_argument("delete without a filter");
    RestQuery query {table, std::nullopt, filters, std::nullopt};
    if (returnRows)
        query.select = u"*"_s;
    co_return co_await run("DELETE"_ba, query, std::nullopt, returnRows);
}

QCoro::Task<QJsonArray> RestClient::run(
    QByteArray method, RestQuery query, std::optional<QJsonDocument> body, bool returnRows)
{
    // The method decides which header names the schema: Accept-Profile for a read, Content-Profile
    // for a write.
    const bool reading = method == "GET";
    std::optional<QByteArray> payload;
    if (body)
        payload = body->toJson(QJsonDocument::Compact);

    // Signed out, a request runs as the anonymous role (the audit line of a sign-out that
    // already lost its session, for one).
    HttpHeaders headers {{reading ? "Accept-Profile"_ba : "Content-Profile"_ba, "public"_ba}};
    if (payload)
        headers.append({"Content-Type"_ba, "application/json"_ba});
    // Must agree with how the body is treated below: return=minimal asks the server to leave out
    // the rows that would be discarded anyway.
    if (!reading)
        headers.append({"Prefer"_ba, returnRows ? "return=representation"_ba : "return=minimal"_ba});
    const QUrl url = query.url(m_restBase);
    const HttpResponse response = co_await sendAsCaller(m_http, m_auth, method, url, headers, payload);

    // Tested before the status, which says nothing useful when no answer came.
    if (!response.answered())
        throw networkExceptionFrom(response);
    if (!response.isSuccess())
        throw restExceptionFrom(response);
    // A success with a blank body counts as no rows, not as a malformed answer.
    if (!returnRows || response.body.trimmed().isEmpty())
        co_return QJsonArray {};
    const QJsonDocument document = response.json();
    // Rows come as a JSON array even when there is just one, so another shape is reported as an
    // error together with the HTTP status.
    if (!document.isArray())
        throw RestException(u"Risposta non valida dal servizio dati"_s, response.status, {}, {}, {});
    co_return document.array();
}
