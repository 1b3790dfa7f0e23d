/*
 * Looks up headers and parses the body of a received answer, with empty results in place of
 * errors.
 */
#include "backend/client/http_response.h"

QByteArray HttpResponse::header(const QByteArray &name) const
{
    // When a header is repeated, the first one wins.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QJsonDocument HttpResponse::json() const
{
    QJsonParseError error {};
    QJsonDocument document = QJsonDocument::fromJson(body, &error);
    return error.error == QJsonParseError::NoError ? document : QJsonDocument();
}
