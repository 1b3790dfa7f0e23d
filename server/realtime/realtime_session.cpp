/*
 * Runs the channels of one realtime socket and streams row changes to them. A client frame is
 * parsed and its token checked without a lock; then m_mutex is taken and the channel is joined,
 * refreshed or left. trackChannels derives the followed users, watched sessions and earliest
 * expiry from m_channels, so it must run after each change to them. The hub's deliveries, the tick
 * and the session watch come in from outside and take the same mutex before they touch the
 * channels. onClosed drops everything and gives the quotas back.
 */
#include "realtime/realtime_session.h"

#include "common/json_body.h"
#include "common/log.h"
#include "common/server_metrics.h"
#include "realtime/change_message.h"

#include <algorithm>

namespace {
using json = nlohmann::ordered_json;

std::string channelName(const std::string &topic)
{
    // "realtime:room" gives "room"; a topic without the prefix is returned whole.
    constexpr std::string_view prefix = "realtime:";
    return topic.rfind(prefix, 0) == 0 ? topic.substr(prefix.size()) : topic;
}
} // namespace

RealtimeSession::RealtimeSession(ServerContext &context, ChangeHub &hub, PhoenixVersion version,
    std::weak_ptr<WebSocketSender> sender, std::shared_ptr<RealtimeQuotas> quotas,
    std::shared_ptr<SessionWatch> sessions, std::string address)
    : m_context(context)
    , m_hub(hub)
    , m_version(version)
    , m_sender(std::move(sender))
    , m_quotas(std::move(quotas))
    , m_sessions(std::move(sessions))
    , m_address(std::move(address))
{ }

void RealtimeSession::send(std::string frame)
{
    // The session holds the sender only weakly, so it does not keep the socket alive; a frame for
    // a socket that is gone is dropped.
    if (const auto sender = m_sender.lock())
        sender->send(std::move(frame));
}

void RealtimeSession::send(std::shared_ptr<const std::string> frame)
{
    // Passes on the pointer to a text that other sockets may be sending too, so it must stay
    // unchanged.
    if (const auto sender = m_sender.lock())
        sender->send(std::move(frame));
}

// After the channels changed: the hub brings this socket the changes of the users its
// channels are signed in as, and the watch tells it when one of their sessions ends.
void RealtimeSession::trackChannels()
{
    // The caller holds m_mutex. The wanted sets are built afresh from all channels, and only the
    // differences from the last run go to the hub and the watch. Two channels of one user thus
    // share one follow, which stays until the second of them closes.
    std::set<std::string> owners;
    std::set<std::string> sessions;
    // The maximum stands for "no token expires": the clock never reaches it, so onTick skips the
    // expiry scan.
    std::int64_t firstExpiry = std::numeric_limits<std::int64_t>::max();
    for (const auto &[topic, channel] : m_channels) {
        // An anonymous channel, or one without bindings, can match no row, so it causes no follow.
        if (!channel.identity.userId.empty() && !channel.bindings.empty())
            owners.insert(channel.identity.userId);
        if (!channel.identity.sessionId.empty())
            sessions.insert(channel.identity.sessionId);
        if (channel.identity.expiresAt != 0)
            firstExpiry = std::min(firstExpiry, channel.identity.expiresAt);
    }
    // onTick reads this without m_mutex.
    m_firstExpiry.store(firstExpiry);
    for (const std::string &owner : m_following) {
        if (owners.count(owner) == 0)
            m_hub.unfollow(owner, this);
    }
    for (const std::string &owner : owners) {
        // shared_from_this needs a session already owned by a shared_ptr, so channels cannot be
        // tracked from the constructor.
        if (m_following.count(owner) == 0)
            m_hub.follow(owner, shared_from_this());
    }
    for (const std::string &session : m_watching) {
        if (sessions.count(session) == 0)
            m_sessions->unwatch(session, this);
    }
    // The token was checked before m_mutex was taken, so its session may have ended since. watch
    // then returns false, and the channels of that session are closed below.
    std::set<std::string> alreadyEnded;
    for (const std::string &session : sessions) {
        if (m_watching.count(session) == 0 && !m_sessions->watch(session, shared_from_this()))
            alreadyEnded.insert(session);
    }
    // Stored before channels are ended, because ending one calls this method again, and that call
    // must compare with the new sets or it would follow and watch the same entries twice.
    m_following = std::move(owners);
    m_watching = std::move(sessions);
    endChannelsOf(alreadyEnded);
}

void RealtimeSession::push(
    const std::string &topic, const json &joinRef, const json &ref, const char *event, json payload)
{
    send(encodePhoenixMessage(PhoenixMessage {joinRef, ref, topic, event, std::move(payload)}, m_version));
}

void RealtimeSession::reply(const PhoenixMessage &request, bool ok, json response)
{
    // Both refs of the request are echoed, so the client can match the reply to its push.
    push(request.topic, request.joinRef, request.ref, "phx_reply",
        json {{"status", ok ? "ok" : "error"}, {"response", std::move(response)}});
}

void RealtimeSession::systemMessage(
    const std::string &topic, const Channel &channel, const char *extension, bool ok, const std::string &text)
{
    // The ref is null because this message answers no request.
    push(topic, channel.joinRef, nullptr, "system",
        json {{"extension", extension}, {"status", ok ? "ok" : "error"}, {"message", text},
            {"channel", channelName(topic)}});
}

void RealtimeSession::closeChannel(Channels::iterator channel)
{
    // Sent before the erase, which destroys the topic and join ref it uses.
    push(channel->first, channel->second.joinRef, channel->second.joinRef, "phx_close", json::object());
    m_channels.erase(channel);
    trackChannels();
}

void RealtimeSession::shutDownChannel(Channels::iterator channel, const std::string &reason)
{
    // The reason goes out first, while the channel still exists; after phx_close the client has
    // left it.
    systemMessage(channel->first, channel->second, "system", false, reason);
    closeChannel(channel);
}

void RealtimeSession::onText(std::string_view text)
{
    // Checked on the raw text, before any JSON value is built from it.
    if (!jsonNestingWithin(text)) {
        // No client of ours nests this deep: drop the socket rather than answer.
        if (const auto sender = m_sender.lock())
            sender->close();
        return;
    }
    const auto message = parsePhoenixMessage(text, m_version);
    if (!message)
        return; // not an envelope: nothing to answer to
    // Checking a token reads the storage: check before taking m_mutex, so the hub's
    // deliveries to this socket never wait for a database round trip.
    const auto checked = checkTokenOf(*message);
    // Channels may have changed while the token was being checked, so the channel is looked up
    // only from here on. The lock is held through the whole handling, including the replies.
    std::lock_guard lock(m_mutex);
    if (message->topic == "phoenix") {
        if (message->event == "heartbeat")
            reply(*message, true, json::object());
        return;
    }
    // Joining and leaving come before the lookup: a join has no channel yet, and a leave is
    // answered even for an unknown topic.
    if (message->event == "phx_join")
        return join(*message, checked);
    if (message->event == "phx_leave")
        return leave(*message);
    const auto channel = m_channels.find(message->topic);
    if (channel == m_channels.end())
        return reply(*message, false, json {{"reason", "unmatched topic"}});
    // There is no identity when the token is missing, not a string or an "sb_" key; the channel
    // then keeps the one it has.
    if (message->event == "access_token" && checked.identity)
        refreshToken(channel, *checked.identity);
    // Broadcast and presence are not offered; their pushes are dropped like a server
    // with those features switched off.
}

RealtimeSession::CheckedToken RealtimeSession::checkTokenOf(const PhoenixMessage &message) const
{
    CheckedToken checked;
    if (message.event == "phx_join") {
        checked.join = parseChannelJoin(message.payload);
        // The only way a phx_join ends up without an identity. join refuses such a message before
        // it reads the identity.
        if (!checked.join)
            return checked;
        // "sb_" keys and a missing token mean the socket's own key: the anonymous role.
        std::string token = checked.join->accessToken.value_or(m_context.keys.publishableKey);
        if (token.rfind("sb_", 0) == 0)
            token = m_context.keys.publishableKey;
        checked.identity = identifyChannelToken(token, m_context);
    } else if (message.event == "access_token") {
        const auto token = message.payload.find("access_token");
        if (token != message.payload.end() && token->is_string() && token->get<std::string>().rfind("sb_", 0) != 0)
            checked.identity = identifyChannelToken(token->get<std::string>(), m_context);
    }
    return checked;
}

void RealtimeSession::join(const PhoenixMessage &message, const CheckedToken &checked)
{
    // The first test catches an empty topic and a bare "realtime:", the second a topic such as
    // "room" that lacks the prefix.
    if (channelName(message.topic).empty() || message.topic.rfind("realtime:", 0) != 0)
        return reply(message, false, json {{"reason", "TopicNameRequired: You must provide a topic name"}});
    const auto &request = checked.join;
    if (!request || request->bindings.size() > kMaxBindings)
        return reply(message, false, json {{"reason", "Unknown Error on Channel"}});
    // Joining a topic again replaces its channel, so it works even at kMaxChannels. The old
    // channel is closed before the token's result is looked at, so a rejected rejoin leaves the
    // topic without a channel.
    if (const auto old = m_channels.find(message.topic); old != m_channels.end())
        closeChannel(old);
    else if (m_channels.size() >= kMaxChannels)
        return reply(message, false, json {{"reason", "ChannelRateLimitReached: Too many channels"}});

    // The identity is set whenever the payload was parsed, which was tested above, so it can be
    // dereferenced.
    if (const auto *rejection = std::get_if<TokenRejection>(&*checked.identity))
        return reply(message, false, json {{"reason", rejection->code + ": " + rejection->text}});
    if (!holdUserQuota(std::get<ChannelIdentity>(*checked.identity).userId))
        return reply(
            message, false, json {{"reason", "TooManyConnections: Too many realtime connections for this user"}});

    Channel channel {message.joinRef, std::get<ChannelIdentity>(*checked.identity), {}};
    json echoed = json::array();
    for (const ChangeBinding &binding : request->bindings)
        echoed.push_back(binding.echoed);
    // The reply precedes the channel's entry in m_channels, and m_mutex is held throughout, so no
    // row can reach the client before its join is confirmed.
    reply(message, true, json {{"postgres_changes", std::move(echoed)}});
    if (!request->bindings.empty()) {
        // With a problem the channel is still joined, but without bindings: the client gets the
        // reason and no changes.
        if (request->problem.empty())
            channel.bindings = request->bindings;
        systemMessage(message.topic, channel, "postgres_changes", request->problem.empty(),
            request->problem.empty() ? "Subscribed to PostgreSQL" : request->problem);
    }
    m_channels.insert_or_assign(message.topic, std::move(channel));
    trackChannels();
}

bool RealtimeSession::holdUserQuota(const std::string &userId)
{
    // A user takes one slot per socket, however many channels join as that user. The slot is kept
    // when a channel closes and given back in onClosed, so joining again needs no new one.
    // Anonymous channels take none.
    if (userId.empty() || m_users.count(userId) != 0)
        return true;
    if (!m_quotas->perUser.tryTake(userId)) {
        countRefusal(ServerMetrics::Limit::RealtimeSockets);
        return false;
    }
    m_users.insert(userId);
    return true;
}

void RealtimeSession::leave(const PhoenixMessage &message)
{
    reply(message, true, json::object());
    if (const auto channel = m_channels.find(message.topic); channel != m_channels.end())
        closeChannel(channel);
}

void RealtimeSession::refreshToken(Channels::iterator channel, const TokenCheck &identity)
{
    // A rejected token ends the channel instead of leaving it on the old one.
    if (const auto *rejection = std::get_if<TokenRejection>(&identity))
        return shutDownChannel(channel, rejection->text);
    // The bindings stay as joined; deliver compares the owner with the new user from now on.
    channel->second.identity = std::get<ChannelIdentity>(identity);
    trackChannels(); // a token may name another user or session
}

// Called for every socket each second: without a token due to expire it only looks at
// the session check's clock.
void RealtimeSession::onTick()
{
    const std::int64_t now = m_context.clock.nowSeconds();
    // Read without the lock, so idle sockets stay cheap. endExpiredChannels looks at each token
    // again under the lock, so one refreshed in between is not ended.
    if (now >= m_firstExpiry.load()) {
        std::lock_guard lock(m_mutex);
        endExpiredChannels(now);
    }
    // A sign-out, a password change or a deleted account ends sessions, maybe on another
    // instance: the storage tells the watch as they end, and this check, without m_mutex
    // held as it may read the storage, catches any it could not tell.
    m_sessions->checkWhenDue();
}

void RealtimeSession::endExpiredChannels(std::int64_t now)
{
    for (auto channel = m_channels.begin(); channel != m_channels.end();) {
        // Stepped past before the channel is shut down, as that erases it and makes its iterator
        // invalid.
        const auto current = channel++;
        const std::int64_t expiresAt = current->second.identity.expiresAt;
        // The expiry second itself counts as expired: a token with expiry 100 ends at 100 with "0
        // seconds ago", or at 103 with "3 seconds ago". Zero means no expiry.
        if (expiresAt != 0 && expiresAt <= now)
            shutDownChannel(current, "Token has expired " + std::to_string(now - expiresAt) + " seconds ago");
    }
}

void RealtimeSession::sessionEnded(const std::string &sessionId)
{
    // The channels may have closed or changed session by now; then nothing matches and nothing is
    // sent.
    std::lock_guard lock(m_mutex);
    endChannelsOf({sessionId});
}

void RealtimeSession::endChannelsOf(const std::set<std::string> &sessions)
{
    // trackChannels usually passes an empty set, and this return ends the recursion through
    // closeChannel. Each deeper call has one channel fewer.
    if (sessions.empty())
        return;
    // Ending a channel changes m_channels: find the next one afresh after each.
    while (true) {
        const auto channel = std::find_if(m_channels.begin(), m_channels.end(),
            [&](const auto &entry) { return sessions.count(entry.second.identity.sessionId) != 0; });
        if (channel == m_channels.end())
            return;
        shutDownChannel(channel, "The session of this token has ended");
    }
}

void RealtimeSession::onClosed()
{
    std::lock_guard lock(m_mutex);
    // With no channels left, trackChannels unfollows every owner, unwatches every session and
    // resets the earliest expiry. No phx_close is sent.
    m_channels.clear();
    trackChannels();
    for (const std::string &user : m_users)
        m_quotas->perUser.give(user);
    m_users.clear();
    // Returns the slot that realtimeSocket took before it created this session.
    m_quotas->perAddress.give(m_address);
}

void RealtimeSession::deliver(const RowChange &change, const std::string &owner, ChangeFrames &frames)
{
    // Runs on the hub's thread, so it waits while a client frame is being handled.
    std::lock_guard lock(m_mutex);
    for (const auto &[topic, channel] : m_channels) {
        // The socket may have channels of several users, and a change already on its way when its
        // owner was unfollowed finds no channel here.
        if (channel.identity.userId != owner)
            continue;
        // All matching bindings of a channel go into one frame: if bindings 1 and 3 of three
        // match, the client gets the change once with ids 1 and 3.
        std::vector<std::int64_t> ids;
        for (const ChangeBinding &binding : channel.bindings) {
            if (bindingMatches(binding, change))
                ids.push_back(binding.id);
        }
        if (!ids.empty())
            send(frames.frame(m_version, topic, ids));
    }
}
