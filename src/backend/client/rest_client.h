#pragma once

#include "backend/client/rest_query.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

class AuthClient;
class HttpTransport;
struct HttpResponse;

// Table requests against /rest/v1 as the signed-in user. A 401 (an access token that
// expired on the way) is answered by one refresh and one retry.
class RestClient
{
public:
    RestClient(HttpTransport &http, AuthClient &auth, QUrl restBase);

    QCoro::Task<QJsonArray> select(
        QString table, QString columns, QList<EqFilter> filters, std::optional<int> limit = std::nullopt);
    // With `returnRows` the inserted/changed/deleted rows come back; otherwise an empty array.
    QCoro::Task<QJsonArray> insert(QString table, QJsonObject row, bool returnRows = false);
    // Several rows in one request (a JSON array body): stored all together or not at all.
    QCoro::Task<> insertMany(QString table, QJsonArray rows);
    // Updates and deletes refuse to run without a filter: an unfiltered one would touch
    // every row the user can see.
    QCoro::Task<QJsonArray> update(QString table, QJsonObject values, QList<EqFilter> filters, bool returnRows);
    QCoro::Task<QJsonArray> remove(QString table, QList<EqFilter> filters, bool returnRows);

private:
    QCoro::Task<QJsonArray> run(QByteArray method, RestQuery query, std::optional<QJsonDocument> body, bool returnRows);

    HttpTransport &m_http;
    AuthClient &m_auth;
    QUrl m_restBase;
};
