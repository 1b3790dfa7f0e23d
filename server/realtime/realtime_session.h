#pragma once

#include "context/server_context.h"
#include "http/websocket.h"
#include "realtime/change_hub.h"
#include "realtime/channel_identity.h"
#include "realtime/channel_join.h"
#include "realtime/phoenix_message.h"
#include "realtime/session_watch.h"
#include "realtime/socket_quota.h"

#include <atomic>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>

// One realtime WebSocket: the Phoenix channels its client joined, their identities and
// bindings. It follows, in the hub, the users its channels are signed in as. Incoming
// frames arrive on the connection's strand; changes arrive from the hub's thread. Both
// take m_mutex and only queue frames, so the order a client sees is the order the frames
// were queued in.
class RealtimeSession final
    : public WebSocketHandler
    , public ChangeSubscriber
    , public SessionEndSubscriber
    , public std::enable_shared_from_this<RealtimeSession>
{
public:
    // `address` already holds one of `quotas->perAddress`, given back when the socket closes.
    RealtimeSession(ServerContext &context, ChangeHub &hub, PhoenixVersion version,
        std::weak_ptr<WebSocketSender> sender, std::shared_ptr<RealtimeQuotas> quotas,
        std::shared_ptr<SessionWatch> sessions, std::string address);

    void onText(std::string_view text) override;
    void onTick() override;
    void onClosed() override;
    void deliver(const RowChange &change, const std::string &owner, ChangeFrames &frames) override;
    void sessionEnded(const std::string &sessionId) override;

    // What one socket may make the server hold.
    static constexpr std::size_t kMaxChannels = 100;
    static constexpr std::size_t kMaxBindings = 100;

private:
    struct Channel
    {
        nlohmann::ordered_json joinRef;
        ChannelIdentity identity;
        std::vector<ChangeBinding> bindings; // empty when the join's bindings were refused
    };
    using Channels = std::map<std::string, Channel>;

    using TokenCheck = std::variant<ChannelIdentity, TokenRejection>;
    // What a join or a token update asks for, checked without m_mutex held.
    struct CheckedToken
    {
        std::optional<ChannelJoin> join;
        std::optional<TokenCheck> identity; // none when the message carries no token to check
    };

    CheckedToken checkTokenOf(const PhoenixMessage &message) const;
    void join(const PhoenixMessage &message, const CheckedToken &checked);
    void leave(const PhoenixMessage &message);
    void refreshToken(Channels::iterator channel, const TokenCheck &identity);
    void reply(const PhoenixMessage &request, bool ok, nlohmann::ordered_json response);
    void push(const std::string &topic, const nlohmann::ordered_json &joinRef, const nlohmann::ordered_json &ref,
        const char *event, nlohmann::ordered_json payload);
    void systemMessage(
        const std::string &topic, const Channel &channel, const char *extension, bool ok, const std::string &text);
    void closeChannel(Channels::iterator channel);
    void shutDownChannel(Channels::iterator channel, const std::string &reason);
    void send(std::string frame);
    void send(std::shared_ptr<const std::string> frame);
    void trackChannels();
    bool holdUserQuota(const std::string &userId);
    void endChannelsOf(const std::set<std::string> &sessions);
    void endExpiredChannels(std::int64_t now);

    ServerContext &m_context;
    ChangeHub &m_hub;
    const PhoenixVersion m_version;
    const std::weak_ptr<WebSocketSender> m_sender;
    const std::shared_ptr<RealtimeQuotas> m_quotas;
    const std::shared_ptr<SessionWatch> m_sessions;
    const std::string m_address;
    std::mutex m_mutex;
    Channels m_channels;
    std::set<std::string> m_users; // accounts this socket holds a per-user quota for
    std::set<std::string> m_following; // the users whose changes the hub brings this socket
    std::set<std::string> m_watching; // the sign-in sessions of its channels
    // When the first of its channels' tokens expires: a tick before then has nothing to do.
    std::atomic<std::int64_t> m_firstExpiry {std::numeric_limits<std::int64_t>::max()};
};
