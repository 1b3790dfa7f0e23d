/*
 * Compares a JSON value with a schema by walking both together, so that a test can name the exact
 * spot where a command's output departs from its documented shape. A schema is loaded first, then
 * the check calls itself for members and array items, lengthening the path at each step. The walk
 * ends at the first mismatch, so one call reports one fault. Nothing is kept between calls.
 */
#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

// The part of JSON Schema the documented shapes use: "type" (one or a list), "required",
// "properties", "additionalProperties": false and "items". Gives the first violation as
// a path and a reason, or an empty text when the value fits.
class JsonSchema
{
public:
    // A file that cannot be opened or parsed gives an empty object. An empty schema accepts every
    // value, so the caller must check for it before relying on the result.
    static QJsonObject load(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // The path grows with the depth: a member adds ".name" and an item "[i]", so a key missing
    // from the third item of list is reported at $.list[2].
    static QString violation(
        const QJsonValue &value, const QJsonObject &schema, const QString &path = QStringLiteral("$"))
    {
        // A schema without "type" leaves the type open, and the checks below still apply.
        if (schema.contains(QStringLiteral("type")) && !hasType(value, schema.value(QStringLiteral("type"))))
            return path + QStringLiteral(": not of type ") + typeText(schema.value(QStringLiteral("type")));
        if (value.isObject()) {
            const QJsonObject object = value.toObject();
            const QJsonObject properties = schema.value(QStringLiteral("properties")).toObject();
            for (const QJsonValue &name : schema.value(QStringLiteral("required")).toArray()) {
                if (!object.contains(name.toString()))
                    return path + QStringLiteral(": missing ") + name.toString();
            }
            for (auto it = object.begin(); it != object.end(); ++it) {
                if (!properties.contains(it.key())) {
                    // An unlisted member is a fault only where the schema says false outright; an
                    // absent keyword lets it pass unchecked.
                    if (schema.value(QStringLiteral("additionalProperties")) == QJsonValue(false))
                        return path + QStringLiteral(": undocumented ") + it.key();
                    continue;
                }
                const QString inner
                    = violation(it.value(), properties.value(it.key()).toObject(), path + u'.' + it.key());
                if (!inner.isEmpty())
                    return inner;
            }
        }
        if (value.isArray() && schema.contains(QStringLiteral("items"))) {
            const QJsonArray items = value.toArray();
            for (qsizetype i = 0; i < items.size(); ++i) {
                const QString inner = violation(items.at(i), schema.value(QStringLiteral("items")).toObject(),
                    path + QStringLiteral("[%1]").arg(i));
                if (!inner.isEmpty())
                    return inner;
            }
        }
        return {};
    }

private:
    static bool hasType(const QJsonValue &value, const QJsonValue &type)
    {
        // With a list of types, one match is enough; each name goes through this same function.
        if (type.isArray()) {
            const QJsonArray types = type.toArray();
            return std::any_of(types.begin(), types.end(), [&](const QJsonValue &one) { return hasType(value, one); });
        }
        const QString name = type.toString();
        // JSON has a single number type, held here as a double, so an integer is one that survives
        // the cast: 3.0 passes, while 3.5 becomes 3 and fails.
        if (name == QLatin1String("integer"))
            return value.isDouble() && value.toDouble() == double(qint64(value.toDouble()));
        // An unknown type name matches nothing, so a misspelt schema shows up as a violation.
        return (name == QLatin1String("object") && value.isObject())
            || (name == QLatin1String("array") && value.isArray())
            || (name == QLatin1String("string") && value.isString())
            || (name == QLatin1String("number") && value.isDouble())
            || (name == QLatin1String("boolean") && value.isBool())
            || (name == QLatin1String("null") && value.isNull());
    }

    static QString typeText(const QJsonValue &type)
    {
        if (!type.isArray())
            return type.toString();
        QStringList names;
        for (const QJsonValue &one : type.toArray())
            names.append(one.toString());
        return names.join(u'|');
    }
};
