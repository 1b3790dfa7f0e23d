/*
 * Decides whether a realtime connection gets a session or an HTTP refusal. realtimeSocket makes
 * the quotas and the session watch once, and the acceptor it returns shares them with each session
 * it creates. The storage reports ended sessions to the same watch, which passes them on to the
 * channels concerned.
 */
#include "realtime/realtime_routes.h"

#include "common/server_metrics.h"
#include "http/query_string.h"
#include "realtime/realtime_session.h"

namespace {
// How often the sessions of all realtime channels are checked for a sign-out.
constexpr std::int64_t kSessionCheckMicros = 2'000'000;

HttpResponse refuse(int status, const std::string &reason)
{
    return HttpResponse::json(status, nlohmann::json {{"error", reason}}.dump());
}
} // namespace

HttpResponse realtimeRefusal(const HttpRequest &, Refusal refusal)
{
    return refuse(401, refusal == Refusal::NoApiKey ? "No API key found in request" : "Invalid API key");
}

RouteTable::SocketAcceptor realtimeSocket(ServerContext &context, ChangeHub &hub)
{
    auto quotas = std::make_shared<RealtimeQuotas>(
        context.config.realtimeSocketsPerUser, context.config.realtimeSocketsPerAddress);
    auto sessions = std::make_shared<SessionWatch>(context.storage, context.clock, kSessionCheckMicros);
    // Sessions ended here, or by another instance as the database tells, end their channels at once.
    context.storage.setSessionEndListener(
        [sessions](const std::vector<EndedSession> &ended) { sessions->ended(ended); });
    // The hub is captured by reference, so it must outlive the acceptor and its sessions.
    return [&hub, quotas, sessions](ServerContext &context, const HttpRequest &request, const Caller &,
               const std::shared_ptr<WebSocketSender> &sender)
               -> std::variant<std::shared_ptr<WebSocketHandler>, HttpResponse> {
        const auto version = phoenixVersion(queryValue(request.query, "vsn"));
        if (!version)
            return refuse(400, "Unsupported protocol version; use vsn 1.0.0 or 2.0.0");
        // Taken after the version check, so that refusal has no slot to give back. The session
        // returns the slot in onClosed.
        if (!quotas->perAddress.tryTake(request.remoteAddress)) {
            countRefusal(ServerMetrics::Limit::RealtimeSockets);
            return refuse(429, "Too many realtime connections from this address");
        }
        return std::make_shared<RealtimeSession>(
            context, hub, *version, sender, quotas, sessions, request.remoteAddress);
    };
}
