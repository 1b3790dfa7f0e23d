/*
 * Carries a Passwords record through nested QVariantMaps and rebuilds it from them. The two
 * directions mirror each other: each key written on the way out is read under the same name on the
 * way back, so a renamed key or a new member has to be changed on both sides. The extras travel as
 * a map of their own under "extras", with the custom fields and the password history as lists of
 * maps. Reading reports no errors, and a missing key gives a default value.
 */
#include "app/vault/entry_variant.h"

#include <QJsonObject>

namespace {

QVariantMap extrasToVariant(const EntryExtras &extras)
{
    QVariantList fields;
    for (const CustomField &field : extras.fields) {
        fields.append(QVariantMap {{QStringLiteral("name"), field.name}, {QStringLiteral("value"), field.value},
            {QStringLiteral("hidden"), field.hidden}});
    }
    QVariantList history;
    for (const PasswordChange &change : extras.history) {
        history.append(
            QVariantMap {{QStringLiteral("password"), change.password}, {QStringLiteral("replaced"), change.replaced}});
    }
    return {
        {QStringLiteral("urls"), extras.urls},
        {QStringLiteral("totp"), extras.totp},
        {QStringLiteral("fields"), fields},
        {QStringLiteral("favorite"), extras.favorite},
        {QStringLiteral("history"), history},
        {QStringLiteral("created"), extras.created},
        {QStringLiteral("modified"), extras.modified},
        {QStringLiteral("unknown"), extras.unknown.toVariantMap()},
    };
}

// Reads what extrasToVariant wrote. QVariantMap::value gives an invalid QVariant for a missing
// key, which converts to an empty string, an empty list or false, so an entry without "extras"
// ends up with empty extras.
EntryExtras extrasFromVariant(const QVariantMap &map)
{
    EntryExtras extras;
    extras.urls = map.value(QStringLiteral("urls")).toStringList();
    extras.totp = map.value(QStringLiteral("totp")).toString();
    for (const QVariant &item : map.value(QStringLiteral("fields")).toList()) {
        const QVariantMap field = item.toMap();
        extras.fields.append(CustomField {field.value(QStringLiteral("name")).toString(),
            field.value(QStringLiteral("value")).toString(), field.value(QStringLiteral("hidden")).toBool()});
    }
    extras.favorite = map.value(QStringLiteral("favorite")).toBool();
    for (const QVariant &item : map.value(QStringLiteral("history")).toList()) {
        const QVariantMap change = item.toMap();
        extras.history.append(PasswordChange {
            change.value(QStringLiteral("password")).toString(), change.value(QStringLiteral("replaced")).toString()});
    }
    extras.created = map.value(QStringLiteral("created")).toString();
    extras.modified = map.value(QStringLiteral("modified")).toString();
    // Goes from JSON object to variant map and back, so these members survive the trip between
    // screens and are still there when the editor saves.
    extras.unknown = QJsonObject::fromVariantMap(map.value(QStringLiteral("unknown")).toMap());
    return extras;
}

} // namespace

QVariantMap entryToVariant(const Passwords &entry)
{
    QVariantMap map {
        {QStringLiteral("provider"), entry.provider},
        {QStringLiteral("username"), entry.username},
        {QStringLiteral("password"), entry.password},
        {QStringLiteral("notes"), entry.notes},
        {QStringLiteral("category"), entry.category},
        {QStringLiteral("extras"), extrasToVariant(entry.extras)},
    };
    // An optional member gets a key only when it holds a value. The missing key is what tells
    // entryFromVariant that it was unset.
    if (entry.id)
        map.insert(QStringLiteral("id"), *entry.id);
    if (entry.creato)
        map.insert(QStringLiteral("creato"), *entry.creato);
    if (entry.modificato)
        map.insert(QStringLiteral("modificato"), *entry.modificato);
    if (entry.eliminato)
        map.insert(QStringLiteral("eliminato"), *entry.eliminato);
    return map;
}

Passwords entryFromVariant(const QVariantMap &map)
{
    Passwords entry;
    // Testing contains() first keeps an unset id unset. Reading it directly would turn the missing
    // key into 0, and the screens would then take the entry for a stored one with id 0 and start
    // following it.
    if (map.contains(QStringLiteral("id")))
        entry.id = map.value(QStringLiteral("id")).toLongLong();
    if (map.contains(QStringLiteral("creato")))
        entry.creato = map.value(QStringLiteral("creato")).toString();
    if (map.contains(QStringLiteral("modificato")))
        entry.modificato = map.value(QStringLiteral("modificato")).toString();
    if (map.contains(QStringLiteral("eliminato")))
        entry.eliminato = map.value(QStringLiteral("eliminato")).toString();
    entry.provider = map.value(QStringLiteral("provider")).toString();
    entry.username = map.value(QStringLiteral("username")).toString();
    entry.password = map.value(QStringLiteral("password")).toString();
    entry.notes = map.value(QStringLiteral("notes")).toString();
    entry.category = map.value(QStringLiteral("category")).toString();
    entry.extras = extrasFromVariant(map.value(QStringLiteral("extras")).toMap());
    return entry;
}
