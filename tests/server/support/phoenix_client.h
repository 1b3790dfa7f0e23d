#pragma once

#include "support/server_process.h"
#include "support/ws_client.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// A realtime client speaking the Phoenix envelope in either framing: "1.0.0" objects,
// "2.0.0" arrays, or "" for a client that names no version (1.0.0 then applies).
struct PhoenixFrame
{
    nlohmann::json joinRef;
    nlohmann::json ref;
    std::string topic;
    std::string event;
    nlohmann::json payload;
    bool hadJoinRefKey = false; // a 1.0.0 frame that carried "join_ref" at all
};

class PhoenixClient
{
public:
    PhoenixClient(const ServerProcess &server, std::string vsn, int receiveBuffer = 0);

    // Sends an envelope with a fresh ref; returns that ref.
    std::string push(const std::string &topic, const std::string &event, const nlohmann::json &payload,
        const nlohmann::json &joinRef = nullptr);
    // phx_join with these postgres_changes bindings; returns the join ref.
    std::string join(const std::string &topic, const nlohmann::json &bindings, const std::string &accessToken);
    // The next frame, or none after the timeout or when the socket closed.
    std::optional<PhoenixFrame> next(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Frames up to and including the reply to `ref`; none if it never came.
    std::optional<std::vector<PhoenixFrame>> untilReply(
        const std::string &ref, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Sends a heartbeat and returns every frame that arrived before its reply: the
    // server queues its answers in order, so this shows what it had answered up to now.
    // (Row changes may come later: with PostgreSQL they arrive through the database.)
    std::vector<PhoenixFrame> drain();
    // Every frame up to the first postgres_changes event on `topic`; none if it never came.
    // With a marker row written last, this shows every change that came before it.
    std::optional<std::vector<PhoenixFrame>> untilChangeOn(
        const std::string &topic, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    WsClient &socket() { return m_socket; }

private:
    // Frames up to and including the first for which `last` holds.
    std::optional<std::vector<PhoenixFrame>> until(
        const std::function<bool(const PhoenixFrame &)> &last, std::chrono::milliseconds timeout);

    std::string m_vsn;
    WsClient m_socket;
    int m_nextRef = 1;
};

// A postgres_changes binding as supabase-js sends it.
nlohmann::json changesBinding(const std::string &table, const std::string &filter, const std::string &event = "*");
