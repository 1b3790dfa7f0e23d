/*
 * Reads typed columns from a JSON row, throwing RecordTypeError on a mismatch. The required
 * readers refuse a missing or null column; the optional ones return none for both, yet still throw
 * on a wrong type.
 */
#include "core/vault/row_fields.h"

#include "core/vault/record_type_error.h"

#include <QJsonValue>

namespace RowFields {
namespace {

// Never returns, so the readers can go on to convert the value after their check.
[[noreturn]] void fail(QLatin1StringView key, const char *expected)
{
    throw RecordTypeError(
        QStringLiteral("Il campo \"%1\" deve essere %2.").arg(key, QLatin1String(expected)).toStdString());
}

} // namespace

QString requiredText(const QJsonObject &row, QLatin1StringView key)
{
    const QJsonValue value = row.value(key);
    // An empty text passes; only the type is checked.
    if (!value.isString())
        fail(key, "un testo");
    return value.toString();
}

bool requiredBool(const QJsonObject &row, QLatin1StringView key)
{
    const QJsonValue value = row.value(key);
    if (!value.isBool())
        fail(key, "un booleano");
    return value.toBool();
}

std::optional<QString> optionalText(const QJsonObject &row, QLatin1StringView key)
{
    const QJsonValue value = row.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        fail(key, "un testo o null");
    return value.toString();
}

std::optional<bool> optionalBool(const QJsonObject &row, QLatin1StringView key)
{
    const QJsonValue value = row.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isBool())
        fail(key, "un booleano o null");
    return value.toBool();
}

std::optional<qint64> optionalInteger(const QJsonObject &row, QLatin1StringView key)
{
    const QJsonValue value = row.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // JSON numbers arrive as doubles or 64-bit integers; toInteger() yields the exact
    // integer when there is one, and comparing with toDouble() rejects 1.5 and 1e300.
    const qint64 integer = value.toInteger();
    // For 1.5 toInteger() falls back to 0, and 0.0 differs from 1.5, so it fails. A text "7" fails
    // isDouble(), while 7.0 is accepted as 7.
    if (!value.isDouble() || double(integer) != value.toDouble())
        fail(key, "un intero o null");
    return integer;
}

} // namespace RowFields
