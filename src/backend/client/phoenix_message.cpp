/*
 * Translates between PhoenixMessage values and the JSON text frames of the socket. Encoding writes
 * all five keys, and decoding checks the types before it builds a message, so a malformed frame
 * gives none rather than a half-filled value.
 */
#include "backend/client/phoenix_message.h"

#include <QJsonDocument>

namespace {

QJsonValue refValue(const std::optional<QString> &ref)
{
    // An absent ref is sent as an explicit null, not left out.
    return ref ? QJsonValue(*ref) : QJsonValue(QJsonValue::Null);
}

// The outer optional says whether the value has an acceptable type, the inner one whether there is
// a ref. Null gives a present but empty ref, 7 gives "7", and true gives nullopt, which rejects
// the frame.
std::optional<std::optional<QString>> refFrom(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return std::optional<QString>();
    if (value.isString())
        return std::optional<QString>(value.toString());
    if (value.isDouble())
        return std::optional<QString>(QString::number(value.toInteger()));
    return std::nullopt;
}

} // namespace

QByteArray PhoenixMessage::encode() const
{
    const QJsonObject frame {{QStringLiteral("topic"), topic}, {QStringLiteral("event"), event},
        {QStringLiteral("payload"), payload}, {QStringLiteral("ref"), refValue(ref)},
        {QStringLiteral("join_ref"), refValue(joinRef)}};
    return QJsonDocument(frame).toJson(QJsonDocument::Compact);
}

std::optional<PhoenixMessage> PhoenixMessage::decode(const QByteArray &frame)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(frame, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue topic = object.value(QLatin1String("topic"));
    const QJsonValue event = object.value(QLatin1String("event"));
    const QJsonValue payload = object.value(QLatin1String("payload"));
    // A missing payload is accepted and becomes an empty object, but an explicit null is refused.
    if (!topic.isString() || !event.isString() || !(payload.isObject() || payload.isUndefined()))
        return std::nullopt;
    const auto ref = refFrom(object.value(QLatin1String("ref")));
    const auto joinRef = refFrom(object.value(QLatin1String("join_ref")));
    // These test the outer optionals, so frames without refs pass.
    if (!ref || !joinRef)
        return std::nullopt;
    return PhoenixMessage {topic.toString(), event.toString(), payload.toObject(), *ref, *joinRef};
}
