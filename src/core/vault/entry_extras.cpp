/*
 * Turns an EntryExtras into its JSON text and back, and keeps its password history bounded. read
 * checks the version and the types of the members it knows, fills the struct, and leaves the rest
 * of the object in `unknown`; write starts from that object and lays the non-empty members over
 * it, so members this version does not know survive a round trip. A wrong type met on the way ends
 * in malformed(), which throws, so a caller gets a complete record or none.
 */
#include "core/vault/entry_extras.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace {

const QString kVersion = u"v"_s;
// The stored format depends on these spellings: if one of the top-level names changed, read would
// no longer recognise that member in existing documents and would leave it in `unknown`.
const QString kUrls = u"urls"_s;
const QString kTotp = u"totp"_s;
const QString kFields = u"fields"_s;
const QString kFavorite = u"favorite"_s;
const QString kHistory = u"history"_s;
const QString kCreated = u"created"_s;
const QString kModified = u"modified"_s;
const QString kOrigin = u"origin"_s;
const QString kName = u"name"_s;
const QString kValue = u"value"_s;
const QString kHidden = u"hidden"_s;
const QString kPassword = u"password"_s;
const QString kReplaced = u"replaced"_s;

[[noreturn]] void malformed()
{
    throw EntryDocumentException();
}

QString textOf(const QJsonValue &value)
{
    if (!value.isString())
        malformed();
    return value.toString();
}

// A member that may be absent; present, it must be a text.
QString optionalTextOf(const QJsonObject &object, const QString &key)
{
    // Only an absent member counts as missing. A JSON null is a value, so "totp":null reaches
    // textOf and throws, while no "totp" at all gives an empty string.
    const QJsonValue value = object.value(key);
    return value.isUndefined() ? QString() : textOf(value);
}

QJsonArray arrayOf(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return {};
    if (!value.isArray())
        malformed();
    return value.toArray();
}

QJsonObject objectOf(const QJsonValue &value)
{
    if (!value.isObject())
        malformed();
    return value.toObject();
}

} // namespace

// `unknown` counts too: a document holding only a newer version's members, or just its higher "v",
// must not pass for empty, or it would be lost on saving.
bool EntryExtras::isEmpty() const
{
    return urls.isEmpty() && totp.isEmpty() && fields.isEmpty() && !favorite && history.isEmpty() && created.isEmpty()
        && modified.isEmpty() && origin.isEmpty() && unknown.isEmpty();
}

void EntryExtras::keepReplacedPassword(const QString &previous, const QString &when)
{
    if (previous.isEmpty())
        return;
    history.prepend(PasswordChange {previous, when});
    // With ten changes held, the prepend makes eleven and the last, oldest one goes. Order alone
    // decides; the `when` texts are not compared.
    while (history.size() > kHistoryLimit)
        history.removeLast();
}

// The pointers lead into this object's own members, so they hold only while it lives and its lists
// are not changed. Field values are included whether or not the field is marked hidden.
QList<const QString *> EntryExtras::secretTexts() const
{
    QList<const QString *> texts {&totp};
    for (const CustomField &field : fields)
        texts.append(&field.value);
    for (const PasswordChange &change : history)
        texts.append(&change.password);
    return texts;
}

namespace entry_document_json {

QString write(const EntryExtras &extras)
{
    QJsonObject document = extras.unknown; // holds "v" when a newer version wrote the document
    // A kept "v":2 stays 2; a document without one gets 1.
    if (!document.contains(kVersion))
        document.insert(kVersion, EntryExtras::kDocumentVersion);
    if (!extras.urls.isEmpty())
        document.insert(kUrls, QJsonArray::fromStringList(extras.urls));
    if (!extras.totp.isEmpty())
        document.insert(kTotp, extras.totp);
    if (!extras.fields.isEmpty()) {
        QJsonArray fields;
        for (const CustomField &field : extras.fields)
            fields.append(QJsonObject {{kName, field.name}, {kValue, field.value}, {kHidden, field.hidden}});
        document.insert(kFields, fields);
    }
    // False is expressed by leaving the member out, which read turns back into false.
    if (extras.favorite)
        document.insert(kFavorite, true);
    if (!extras.history.isEmpty()) {
        QJsonArray history;
        for (const PasswordChange &change : extras.history)
            history.append(QJsonObject {{kPassword, change.password}, {kReplaced, change.replaced}});
        document.insert(kHistory, history);
    }
    if (!extras.created.isEmpty())
        document.insert(kCreated, extras.created);
    if (!extras.modified.isEmpty())
        document.insert(kModified, extras.modified);
    if (!extras.origin.isEmpty())
        document.insert(kOrigin, extras.origin);
    return QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact));
}

EntryExtras read(QStringView text)
{
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !parsed.isObject())
        malformed();
    QJsonObject document = parsed.object();
    const QJsonValue version = document.value(kVersion);
    // toInteger() gives 0 for a number that is no exact integer, so 1.5 fails the last comparison;
    // 0 and negatives fail the one before it, and a missing or text "v" fails isDouble().
    if (!version.isDouble() || version.toDouble() < 1 || version.toDouble() != double(version.toInteger()))
        malformed();

    EntryExtras extras;
    for (const QJsonValue &url : arrayOf(document, kUrls))
        extras.urls.append(textOf(url));
    extras.totp = optionalTextOf(document, kTotp);
    for (const QJsonValue &item : arrayOf(document, kFields)) {
        const QJsonObject field = objectOf(item);
        const QJsonValue hidden = field.value(kHidden);
        if (!hidden.isUndefined() && !hidden.isBool())
            malformed();
        // Name and value must be present, since textOf throws on an undefined value; a missing
        // "hidden" reads as false.
        extras.fields.append(CustomField {textOf(field.value(kName)), textOf(field.value(kValue)), hidden.toBool()});
    }
    const QJsonValue favorite = document.value(kFavorite);
    if (!favorite.isUndefined() && !favorite.isBool())
        malformed();
    extras.favorite = favorite.toBool();
    for (const QJsonValue &item : arrayOf(document, kHistory)) {
        // The list is newest first, so stopping here keeps the newest ten. Later items are not
        // even checked for type.
        if (extras.history.size() == EntryExtras::kHistoryLimit)
            break;
        const QJsonObject change = objectOf(item);
        extras.history.append(PasswordChange {textOf(change.value(kPassword)), textOf(change.value(kReplaced))});
    }
    extras.created = optionalTextOf(document, kCreated);
    extras.modified = optionalTextOf(document, kModified);
    extras.origin = optionalTextOf(document, kOrigin);

    // A newer version only adds members: its number stays with them, so writing the
    // document back does not claim it holds less than it does.
    if (version.toInteger() <= EntryExtras::kDocumentVersion)
        document.remove(kVersion);
    // Known members must leave the object: write inserts only non-empty ones, so a "totp" left in
    // `unknown` would come back after the user cleared it.
    for (const QString &known : {kUrls, kTotp, kFields, kFavorite, kHistory, kCreated, kModified, kOrigin})
        document.remove(known);
    extras.unknown = document;
    return extras;
}

} // namespace entry_document_json
