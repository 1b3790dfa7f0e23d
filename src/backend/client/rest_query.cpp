/*
 * Builds the address of a table request by appending the table to the base path and joining the
 * encoded query terms with "&".
 */
#include "backend/client/rest_query.h"

namespace {
QByteArray encoded(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}
} // namespace

QUrl RestQuery::url(const QUrl &restBase) const
{
    QUrl result = restBase;
    result.setPath(result.path() + QLatin1Char('/') + table);

    QList<QByteArray> terms;
    if (select) {
        QString columns = *select;
        columns.remove(QLatin1Char(' '));
        // Commas and the star are put back after encoding because they are column syntax: "id,
        // name" becomes "id%2Cname", then "id,name".
        terms.append("select=" + encoded(columns).replace("%2C", ",").replace("%2A", "*"));
    }
    for (const EqFilter &filter : filters)
        terms.append(encoded(filter.column) + '=' + encoded(filter.op) + '.' + encoded(filter.value));
    if (limit)
        terms.append("limit=" + QByteArray::number(*limit));
    if (!terms.isEmpty())
        result.setQuery(QString::fromLatin1(terms.join('&')), QUrl::StrictMode);
    return result;
}
