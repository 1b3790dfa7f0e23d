#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// Typed reads of one backend row's columns. Each throws RecordTypeError when the column
// does not have the type asked for; nothing is defaulted.
namespace RowFields {

// A text that must be present and not null.
QString requiredText(const QJsonObject &row, QLatin1StringView key);
// A boolean that must be present and not null.
bool requiredBool(const QJsonObject &row, QLatin1StringView key);
// A text, or none when the column is absent or null.
std::optional<QString> optionalText(const QJsonObject &row, QLatin1StringView key);
// A boolean, or none when the column is absent or null.
std::optional<bool> optionalBool(const QJsonObject &row, QLatin1StringView key);
// An integer, or none when the column is absent or null. A fractional number is not one.
std::optional<qint64> optionalInteger(const QJsonObject &row, QLatin1StringView key);

} // namespace RowFields
