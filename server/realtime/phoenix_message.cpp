/*
 * Converts between the text frames of a socket and PhoenixMessage for both protocol versions.
 * Parsing picks the five envelope parts by position or by member name and passes them to
 * fromParts, which applies the same type checks to both. Encoding writes the same fields back in
 * the layout of the given version.
 */
#include "realtime/phoenix_message.h"

#include "common/json_body.h"

namespace {
using json = nlohmann::ordered_json;

// Fractional numbers and booleans are refused along with arrays and objects.
bool isRef(const json &value)
{
    return value.is_null() || value.is_string() || value.is_number_integer() || value.is_number_unsigned();
}

std::optional<PhoenixMessage> fromParts(
    const json &joinRef, const json &ref, const json &topic, const json &event, const json &payload)
{
    if (!isRef(joinRef) || !isRef(ref) || !topic.is_string() || !event.is_string() || !payload.is_object())
        return std::nullopt;
    return PhoenixMessage {joinRef, ref, topic.get<std::string>(), event.get<std::string>(), payload};
}

const json &memberOrNull(const json &object, const char *name)
{
    // Returning a reference needs an object that outlives the call, so absent members all refer to
    // this one static null.
    static const json null;
    const auto it = object.find(name);
    return it == object.end() ? null : *it;
}
} // namespace

std::optional<PhoenixVersion> phoenixVersion(std::optional<std::string_view> vsn)
{
    // An empty "vsn" counts as none given. The strings must match exactly, so "2.0" is unknown.
    if (!vsn || vsn->empty() || *vsn == "1.0.0")
        return PhoenixVersion::V1;
    if (*vsn == "2.0.0")
        return PhoenixVersion::V2;
    return std::nullopt;
}

std::optional<PhoenixMessage> parsePhoenixMessage(std::string_view text, PhoenixVersion version)
{
    const auto parsed = parseJson<json>(text);
    if (!parsed)
        return std::nullopt;
    const json &value = *parsed;
    if (version == PhoenixVersion::V2) {
        // The parts are read by index, so the count has to be checked first.
        if (!value.is_array() || value.size() != 5)
            return std::nullopt;
        return fromParts(value[0], value[1], value[2], value[3], value[4]);
    }
    if (!value.is_object())
        return std::nullopt;
    // A version 1 frame may leave out its payload or send null, and both become an empty object.
    // In version 2 a null payload fails the object check in fromParts. A missing topic or event
    // becomes null here and is refused there as not a string.
    const json &payload = memberOrNull(value, "payload");
    return fromParts(memberOrNull(value, "join_ref"), memberOrNull(value, "ref"), memberOrNull(value, "topic"),
        memberOrNull(value, "event"), payload.is_null() ? json::object() : payload);
}

std::string encodePhoenixMessage(const PhoenixMessage &message, PhoenixVersion version)
{
    if (version == PhoenixVersion::V2)
        return json::array({message.joinRef, message.ref, message.topic, message.event, message.payload})
            .dump(-1, ' ', false, json::error_handler_t::replace);
    json object = json::object();
    object["topic"] = message.topic;
    object["event"] = message.event;
    object["payload"] = message.payload;
    object["ref"] = message.ref;
    return object.dump(-1, ' ', false, json::error_handler_t::replace);
}
