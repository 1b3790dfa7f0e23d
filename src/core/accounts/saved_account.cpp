/*
 * Converts remembered accounts to and from JSON, singly or as the stored list. Writing a time and
 * reading one both apply isWritable, which keeps written years within the range the reader
 * accepts. listFromJson hands the array's elements to fromJson and gives up the whole list at the
 * first refusal. encodeList builds its text without toJson, so a new field has to be added to
 * toJson, fromJson and encodeList alike.
 */
#include "core/accounts/saved_account.h"

#include "core/vault/iso_instant.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// These names are part of the stored format: fromJson refuses an object that lacks one, so
// renaming a key makes lists already stored read as empty.
const QString kUid = QStringLiteral("uid");
const QString kEmail = QStringLiteral("email");
const QString kDisplayName = QStringLiteral("displayName");
const QString kColorName = QStringLiteral("colorName");
const QString kRefreshToken = QStringLiteral("refreshToken");
const QString kLastUsed = QStringLiteral("lastUsed");

// Only times that write back as four-digit years are kept, so what is read can always be
// written and read again; an unset time is written as the epoch rather than as nothing.
bool isWritable(const QDateTime &local)
{
    return local.isValid() && local.date().year() >= 1 && local.date().year() <= 9999;
}

QString localIsoText(const QDateTime &time)
{
    // The year is tested after the conversion to local time, because that shift can move a time
    // near New Year into another year.
    const QDateTime local = isWritable(time.toLocalTime()) ? time.toLocalTime() : QDateTime::fromMSecsSinceEpoch(0);
    return local.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

// A JSON string literal with Qt's own escaping.
QString jsonString(const QString &value)
{
    // QJsonDocument takes an array or an object but no bare string, so the value travels in a
    // one-element array whose brackets are then cut off: ["abc"] becomes "abc", quotes included.
    const QByteArray array = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

QJsonObject SavedAccount::toJson() const
{
    return {{kUid, uid}, {kEmail, email}, {kDisplayName, displayName}, {kColorName, colorName},
        {kRefreshToken, refreshToken}, {kLastUsed, localIsoText(lastUsed)}};
}

std::optional<SavedAccount> SavedAccount::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    for (const QString *key : {&kUid, &kEmail, &kDisplayName, &kColorName, &kRefreshToken, &kLastUsed}) {
        // A missing key reads as undefined, which is no string either, so this one test refuses
        // absent, null and wrongly typed values; an empty string passes.
        if (!object.value(*key).isString())
            return std::nullopt;
    }
    const std::optional<QDateTime> lastUsed = parseIsoDateTime(object.value(kLastUsed).toString());
    if (!lastUsed || !isWritable(*lastUsed))
        return std::nullopt;
    return SavedAccount {object.value(kUid).toString(), object.value(kEmail).toString(),
        object.value(kDisplayName).toString(), object.value(kColorName).toString(),
        object.value(kRefreshToken).toString(), *lastUsed};
}

QString SavedAccount::encodeList(const QList<SavedAccount> &accounts)
{
    // QJsonObject sorts its keys, so the objects are written field by field.
    QStringList objects;
    for (const SavedAccount &a : accounts) {
        // The keys are references to the constants above, while the values are held by value
        // because localIsoText returns a temporary.
        const std::pair<const QString &, QString> fields[] = {
            {kUid, a.uid},
            {kEmail, a.email},
            {kDisplayName, a.displayName},
            {kColorName, a.colorName},
            {kRefreshToken, a.refreshToken},
            {kLastUsed, localIsoText(a.lastUsed)},
        };
        QStringList members;
        for (const auto &[key, value] : fields)
            members.append(jsonString(key) + u':' + jsonString(value));
        objects.append(u'{' + members.join(u',') + u'}');
    }
    return u'[' + objects.join(u',') + u']';
}

QList<SavedAccount> SavedAccount::listFromJson(const QString &text)
{
    if (text.isEmpty())
        return {};
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return {};
    QList<SavedAccount> accounts;
    for (const QJsonValue &value : document.array()) {
        std::optional<SavedAccount> account = fromJson(value);
        if (!account)
            return {};
        accounts.append(std::move(*account));
    }
    return accounts;
}
