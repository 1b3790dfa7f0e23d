/*
 * Copies an entry into a property map and back. Both functions must use the same keys: a field
 * added to one only is lost between screens.
 */
#include "app/vault/entry_variant.h"

QVariantMap entryToVariant(const Passwords &entry)
{
    QVariantMap map {
        {QStringLiteral("provider"), entry.provider},
        {QStringLiteral("username"), entry.username},
        {QStringLiteral("password"), entry.password},
        {QStringLiteral("notes"), entry.notes},
        {QStringLiteral("category"), entry.category},
    };
    // An unset id or creato gets no key at all, which is how the way back tells unset from empty.
    if (entry.id)
        map.insert(QStringLiteral("id"), *entry.id);
    if (entry.creato)
        map.insert(QStringLiteral("creato"), *entry.creato);
    return map;
}

Passwords entryFromVariant(const QVariantMap &map)
{
    Passwords entry;
    // Without this test a missing id would be read as 0 and look like a real one.
    if (map.contains(QStringLiteral("id")))
        entry.id = map.value(QStringLiteral("id")).toLongLong();
    if (map.contains(QStringLiteral("creato")))
        entry.creato = map.value(QStringLiteral("creato")).toString();
    entry.provider = map.value(QStringLiteral("provider")).toString();
    entry.username = map.value(QStringLiteral("username")).toString();
    entry.password = map.value(QStringLiteral("password")).toString();
    entry.notes = map.value(QStringLiteral("notes")).toString();
    entry.category = map.value(QStringLiteral("category")).toString();
    return entry;
}
