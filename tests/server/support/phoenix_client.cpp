/*
 * Opens a realtime websocket and translates between PhoenixFrame and the two wire framings, chosen
 * by m_vsn. push numbers each message, and next decodes one frame at a time. The waiting methods
 * all run through until, which collects frames up to the one sought; refs tie a reply to its
 * request.
 */
#include "support/phoenix_client.h"

#include <stdexcept>

namespace {
using json = nlohmann::json;

std::string targetFor(const ServerProcess &server, const std::string &vsn)
{
    std::string target = "/realtime/v1/websocket?apikey=" + server.publishableKey();
    if (!vsn.empty())
        target += "&vsn=" + vsn;
    return target;
}
} // namespace

// m_socket uses m_vsn while it is being built, so m_vsn has to stay declared before it in the
// class.
PhoenixClient::PhoenixClient(const ServerProcess &server, std::string vsn, int receiveBuffer)
    : m_vsn(std::move(vsn))
    , m_socket(server.port(), targetFor(server, m_vsn), receiveBuffer)
{
    if (m_socket.status() != 101)
        throw std::runtime_error("realtime upgrade refused: " + std::to_string(m_socket.status()));
}

std::string PhoenixClient::push(
    const std::string &topic, const std::string &event, const json &payload, const json &joinRef)
{
    const std::string ref = std::to_string(m_nextRef++);
    // The array form carries its fields by position, in the order next reads them back. Any other
    // version, the empty one included, gets the object form.
    if (m_vsn == "2.0.0")
        m_socket.sendText(json::array({joinRef, ref, topic, event, payload}).dump());
    else
        m_socket.sendText(json {{"topic", topic}, {"event", event}, {"payload", payload}, {"ref", ref},
            {"join_ref",
                joinRef}}.dump());
    return ref;
}

std::string PhoenixClient::join(const std::string &topic, const json &bindings, const std::string &accessToken)
{
    // Reads the counter without advancing it, because push takes the same number: with m_nextRef
    // at 1, both join_ref and ref are "1" and the counter ends at 2.
    const std::string ref = std::to_string(m_nextRef);
    const json payload {
        {"config",
            {{"broadcast", {{"ack", false}, {"self", false}}}, {"presence", {{"key", ""}, {"enabled", false}}},
                {"postgres_changes", bindings}, {"private", false}}},
        {"access_token", accessToken}, {"version", "realtime-js/test"}};
    return push(topic, "phx_join", payload, ref);
}

std::optional<PhoenixFrame> PhoenixClient::next(std::chrono::milliseconds timeout)
{
    const auto text = m_socket.receiveText(timeout);
    if (!text)
        return std::nullopt;
    const json value = json::parse(*text);
    PhoenixFrame frame;
    if (m_vsn == "2.0.0") {
        // The array has a fixed place for the join ref, so the flag is true even if that place
        // holds null.
        frame = {value.at(0), value.at(1), value.at(2), value.at(3), value.at(4), true};
    } else {
        frame.hadJoinRefKey = value.contains("join_ref");
        // A missing key gives null here, while the other fields throw when absent.
        frame.joinRef = value.value("join_ref", json());
        frame.ref = value.at("ref");
        frame.topic = value.at("topic");
        frame.event = value.at("event");
        frame.payload = value.at("payload");
    }
    return frame;
}

std::optional<std::vector<PhoenixFrame>> PhoenixClient::until(
    const std::function<bool(const PhoenixFrame &)> &last, std::chrono::milliseconds timeout)
{
    std::vector<PhoenixFrame> frames;
    // One deadline covers the whole wait: with 10 seconds allowed and a frame after 4, the next
    // call gets 6. A steady stream of other frames therefore cannot extend it.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (auto frame
        = next(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()))) {
        frames.push_back(*frame);
        if (last(*frame))
            return frames;
    }
    // On a timeout or a closed socket the frames collected so far are dropped.
    return std::nullopt;
}

std::optional<std::vector<PhoenixFrame>> PhoenixClient::untilReply(
    const std::string &ref, std::chrono::milliseconds timeout)
{
    // Refs go out as strings, so a reply carrying the number 1 does not match "1".
    return until([&ref](const PhoenixFrame &frame) { return frame.event == "phx_reply" && frame.ref == ref; }, timeout);
}

std::vector<PhoenixFrame> PhoenixClient::drain()
{
    auto frames = untilReply(push("phoenix", "heartbeat", json::object()));
    if (!frames)
        throw std::runtime_error("no heartbeat reply");
    // The last frame is the heartbeat's own reply, which callers did not ask for.
    frames->pop_back();
    return *frames;
}

std::optional<std::vector<PhoenixFrame>> PhoenixClient::untilChangeOn(
    const std::string &topic, std::chrono::milliseconds timeout)
{
    return until(
        [&topic](const PhoenixFrame &frame) { return frame.event == "postgres_changes" && frame.topic == topic; },
        timeout);
}

json changesBinding(const std::string &table, const std::string &filter, const std::string &event)
{
    json binding {{"event", event}, {"schema", "public"}, {"table", table}};
    // Without a filter the key is left out altogether, not sent as an empty string.
    if (!filter.empty())
        binding["filter"] = filter;
    return binding;
}
