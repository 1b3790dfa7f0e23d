#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// The Phoenix channel envelope realtime clients speak. Version 1.0.0 frames are JSON
// objects (the default when a client names no version), 2.0.0 frames are arrays
// [join_ref, ref, topic, event, payload].
enum class PhoenixVersion { V1, V2 };

// The version a client asked for in the "vsn" query parameter; none for an unknown one.
std::optional<PhoenixVersion> phoenixVersion(std::optional<std::string_view> vsn);

struct PhoenixMessage
{
    nlohmann::ordered_json joinRef; // string, number or null, echoed as the client sent it
    nlohmann::ordered_json ref;
    std::string topic;
    std::string event;
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
};

// A client frame, or none when it is not a well-formed envelope of that version (not
// JSON, wrong shape, refs that are neither string, number nor null, a payload that is not
// an object).
std::optional<PhoenixMessage> parsePhoenixMessage(std::string_view text, PhoenixVersion version);

// A server frame. Version 1 replies carry no join_ref, as Phoenix's own serializer.
std::string encodePhoenixMessage(const PhoenixMessage &message, PhoenixVersion version);
