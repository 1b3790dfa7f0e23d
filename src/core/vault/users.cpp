/*
 * Turns a preferences row into a Users value and back. The first column of a wrong type ends the
 * reading with an exception, so no half-filled user is returned. Writing leaves out id, creato and
 * uid, which reading checks but drops.
 */
#include "core/vault/users.h"

#include "core/vault/row_fields.h"

Users Users::fromJson(const QJsonObject &row)
{
    using namespace RowFields;
    // Checked for their type only: a malformed row is refused even in columns not kept.
    optionalInteger(row, QLatin1StringView("id"));
    optionalText(row, QLatin1StringView("creato"));
    optionalText(row, QLatin1StringView("uid"));

    Users user;
    user.color = requiredText(row, QLatin1StringView("color"));
    user.first = requiredBool(row, QLatin1StringView("first"));
    user.salt = requiredText(row, QLatin1StringView("salt"));
    user.dark = optionalBool(row, QLatin1StringView("dark"));
    user.nome = optionalText(row, QLatin1StringView("nome"));
    return user;
}

QJsonObject Users::toJson() const
{
    QJsonObject row {
        {QStringLiteral("color"), color},
        {QStringLiteral("first"), first},
        {QStringLiteral("salt"), salt},
    };
    // Unset is written as an absent key, not null; fromJson reads either as none.
    if (dark)
        row.insert(QStringLiteral("dark"), *dark);
    if (nome)
        row.insert(QStringLiteral("nome"), *nome);
    return row;
}
