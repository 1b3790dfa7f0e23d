/*
 * Maps vault rows to records and back without any decryption. Reading relies on the RowFields
 * helpers, which throw on a wrong type; writing leaves out what the backend sets. The encrypted
 * `extra` text passes through as it is, while `extras` is neither filled nor written here, so a
 * changed `extras` must be sealed into `extra` before toJsonWithExtra.
 */
#include "core/vault/passwords.h"

#include "core/vault/record_type_error.h"
#include "core/vault/row_fields.h"

Passwords Passwords::fromJson(const QJsonObject &row)
{
    using namespace RowFields;
    Passwords entry;
    entry.id = optionalInteger(row, QLatin1StringView("id"));
    entry.username = requiredText(row, QLatin1StringView("username"));
    entry.provider = requiredText(row, QLatin1StringView("provider"));
    entry.password = requiredText(row, QLatin1StringView("password"));
    entry.notes = requiredText(row, QLatin1StringView("notes"));
    entry.category = requiredText(row, QLatin1StringView("category"));
    entry.creato = optionalText(row, QLatin1StringView("creato"));
    entry.extra = optionalText(row, QLatin1StringView("extra"));
    entry.modificato = optionalText(row, QLatin1StringView("modificato"));
    entry.eliminato = optionalText(row, QLatin1StringView("eliminato"));
    // Set only by this device's outbox (LocalVaultCopy::withOutbox), never by a backend.
    entry.pending = row.value(QLatin1StringView("_pending")).toBool();
    return entry;
}

QList<Passwords> Passwords::listFromJson(const QJsonArray &rows)
{
    QList<Passwords> entries;
    entries.reserve(rows.size());
    for (const QJsonValue &row : rows) {
        // The throw discards the entries already converted, so no caller sees a partial list.
        if (!row.isObject())
            throw RecordTypeError("Una riga di \"passwords\" non è un oggetto.");
        entries.append(fromJson(row.toObject()));
    }
    return entries;
}

QJsonObject Passwords::toJson() const
{
    return QJsonObject {
        {QStringLiteral("username"), username},
        {QStringLiteral("provider"), provider},
        {QStringLiteral("password"), password},
        {QStringLiteral("category"), category},
        {QStringLiteral("notes"), notes},
    };
}

QJsonObject Passwords::toJsonWithExtra() const
{
    QJsonObject row = toJson();
    // The key is present even without a document, as an explicit null.
    row.insert(QStringLiteral("extra"), extra ? QJsonValue(*extra) : QJsonValue(QJsonValue::Null));
    return row;
}
