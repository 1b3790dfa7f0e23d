#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// One frame of the realtime socket's Phoenix protocol, serializer version 1.0.0: a JSON
// object {"topic","event","payload","ref","join_ref"}. Version 1.0.0 is the protocol's
// default and keeps frames self-describing; this client never needs 2.0.0's binary frames.
struct PhoenixMessage
{
    QString topic;
    QString event;
    QJsonObject payload;
    std::optional<QString> ref;
    std::optional<QString> joinRef;

    QByteArray encode() const;
    // None unless the frame is a JSON object with string topic and event and an object
    // payload; refs may be strings, numbers or null.
    static std::optional<PhoenixMessage> decode(const QByteArray &frame);
};
