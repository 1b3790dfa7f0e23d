#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// One equality condition of a table request: column = value, the value as text
// ("42" for an integer column). isNull() makes the one other condition needed: a write
// that must not replace a value someone else set first.
struct EqFilter
{
    QString column;
    QString value;
    // The condition's operator: "eq" unless another is named ("in" with a value such as
    // "(1,2)", "not.is" with "null").
    QString op = QStringLiteral("eq");

    static EqFilter isNull(QString column) { return {std::move(column), QStringLiteral("null"), QStringLiteral("is")}; }
};

// The address of one table request: /rest/v1/<table>?select=..&<col>=eq.<value>..&limit=N.
// Values are taken literally by the table service after "eq.", so the only encoding they
// need is percent-encoding; everything outside the unreserved set is encoded.
struct RestQuery
{
    QString table;
    std::optional<QString> select; // columns, comma-separated, or "*"
    QList<EqFilter> filters;
    std::optional<int> limit;

    QUrl url(const QUrl &restBase) const;
};
