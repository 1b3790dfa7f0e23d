/*
 * Turns the bytes of a Bitwarden JSON export into ImportedItem values, or throws ImportError and
 * returns nothing. read refuses oversized input, parses it, checks the shape of the document,
 * builds a map from folder id to folder name, and then passes that map with each element of
 * "items" to itemOf. itemOf fills one item through text, which smooths over missing and
 * differently typed values, and addSection adds what a card or identity holds.
 */
#include "core/io/bitwarden_json_import.h"

#include "core/io/csv_reader.h"
#include "core/io/import_error.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace bitwarden_json_import {
namespace {

// Bitwarden's item types, and its kinds of custom field.
constexpr int loginType = 1;
constexpr int hiddenFieldType = 1;
constexpr int linkedFieldType = 3;

ImportError notThisExport()
{
    return ImportError(QStringLiteral("Il file JSON non è un'esportazione di Bitwarden."));
}

// A key that is absent, null or holds a boolean, array or object gives an empty string, so callers
// can ask for a key without first checking that it is there.
QString text(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble());
    return {};
}

// The card's or identity's own fields, in the export's order of keys, as extras.
void addSection(ImportedItem &item, const QJsonObject &section)
{
    for (auto it = section.constBegin(); it != section.constEnd(); ++it)
        if (it.value().isString() || it.value().isDouble())
            item.extras.append({it.key(), text(section, it.key())});
}

// toObject and toArray give an empty object or array for a missing or differently typed value, so
// an item without a login, card, identity or custom fields passes through the same steps and adds
// nothing for them.
ImportedItem itemOf(const QJsonObject &object, const QHash<QString, QString> &folders)
{
    ImportedItem item;
    item.name = text(object, u"name");
    item.notes = text(object, u"notes");
    // A folderId that is not in the map gives an empty name, which is still appended.
    item.folders.append(folders.value(text(object, u"folderId")));
    const QJsonObject login = object.value(QLatin1String("login")).toObject();
    if (object.value(QLatin1String("type")).toInt() == loginType) {
        item.username = text(login, u"username");
        item.password = text(login, u"password");
        const QJsonArray uris = login.value(QLatin1String("uris")).toArray();
        // The first address becomes the item's url and the rest go to moreUrls in their order:
        // with three URIs, one goes to url and two to moreUrls.
        for (qsizetype i = 0; i < uris.size(); ++i) {
            const QString uri = text(uris.at(i).toObject(), u"uri");
            if (i == 0)
                item.url = uri;
            else
                item.moreUrls.append(uri);
        }
        item.totp = text(login, u"totp");
    }
    item.favorite = object.value(QLatin1String("favorite")).toBool();
    item.created = text(object, u"creationDate");
    item.modified = text(object, u"revisionDate");
    for (const QJsonValue &value : object.value(QLatin1String("fields")).toArray()) {
        const QJsonObject field = value.toObject();
        // Type 1 is a hidden field; 3, a link to another of the item's fields, has no value.
        const int type = field.value(QLatin1String("type")).toInt();
        if (type != linkedFieldType)
            item.fields.append({text(field, u"name"), text(field, u"value"), type == hiddenFieldType});
    }
    addSection(item, object.value(QLatin1String("card")).toObject());
    addSection(item, object.value(QLatin1String("identity")).toObject());
    return item;
}

qsizetype lineOfOffset(QByteArrayView bytes, qsizetype offset)
{
    return bytes.first(std::clamp<qsizetype>(offset, 0, bytes.size())).count('\n') + 1;
}

} // namespace

QList<ImportedItem> read(QByteArrayView bytes)
{
    // Checked before the bytes are copied and parsed, so an oversized file costs neither.
    if (bytes.size() > csv::maxFileBytes)
        throw ImportError::tooLarge(csv::maxFileBytes);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        throw ImportError::atLine(lineOfOffset(bytes, error.offset), QStringLiteral("il file non è JSON valido."));
    const QJsonObject root = document.object();
    // Tested before the shape, so that an encrypted export gets this message, which tells the user
    // what to do, and not the general one. A missing key counts as false.
    if (root.value(QLatin1String("encrypted")).toBool())
        throw ImportError(QStringLiteral(
            "Questa esportazione di Bitwarden è cifrata: esporta di nuovo in formato JSON non cifrato."));
    const QJsonValue itemsValue = root.value(QLatin1String("items"));
    if (!document.isObject() || !itemsValue.isArray())
        throw notThisExport();
    const QJsonArray items = itemsValue.toArray();
    if (items.size() > maxItems)
        throw ImportError(QStringLiteral("Il file ha più di %1 elementi.").arg(maxItems));

    // Must be complete before the items are read, because they name their folder by id only.
    QHash<QString, QString> folders;
    for (const QJsonValue &folder : root.value(QLatin1String("folders")).toArray())
        folders.insert(text(folder.toObject(), u"id"), text(folder.toObject(), u"name"));

    QList<ImportedItem> result;
    result.reserve(items.size());
    for (const QJsonValue &item : items) {
        // One element that is not an object refuses the whole file; no partial list is returned.
        if (!item.isObject())
            throw notThisExport();
        result.append(itemOf(item.toObject(), folders));
    }
    return result;
}

} // namespace bitwarden_json_import
