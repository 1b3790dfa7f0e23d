#include "realtime/realtime_routes.h"

#include "http/query_string.h"
#include "http/router.h"
#include "realtime/realtime_session.h"
#include "security/hmac.h"

namespace {
HttpResponse refuse(int status, const std::string &reason)
{
    return HttpResponse::json(status, nlohmann::json {{"error", reason}}.dump());
}

// The key comes as the "apikey" query parameter from browsers, which cannot set headers
// on a WebSocket; other clients may send it as a header.
std::optional<std::string> socketKey(const HttpRequest &request)
{
    if (auto key = queryValue(request.query, "apikey"))
        return key;
    for (const char *header : {"apikey", "x-api-key"}) {
        if (const auto key = request.header(header))
            return std::string(*key);
    }
    return std::nullopt;
}
} // namespace

void addRealtimeRoutes(Router &router, ServerContext &context, ChangeHub &hub)
{
    auto quotas = std::make_shared<RealtimeQuotas>(
        context.config.realtimeSocketsPerUser, context.config.realtimeSocketsPerAddress);
    router.addWebSocket("/realtime/v1/websocket",
        [&context, &hub, quotas](const HttpRequest &request, const std::shared_ptr<WebSocketSender> &sender)
            -> std::variant<std::shared_ptr<WebSocketHandler>, HttpResponse> {
            const auto key = socketKey(request);
            if (!key || key->empty())
                return refuse(401, "No API key found in request");
            if (!constantTimeEquals(*key, context.keys.publishableKey))
                return refuse(401, "Invalid API key");
            const auto version = phoenixVersion(queryValue(request.query, "vsn"));
            if (!version)
                return refuse(400, "Unsupported protocol version; use vsn 1.0.0 or 2.0.0");
            if (!quotas->perAddress.tryTake(request.remoteAddress))
                return refuse(429, "Too many realtime connections from this address");
            auto session
                = std::make_shared<RealtimeSession>(context, hub, *version, sender, quotas, request.remoteAddress);
            hub.subscribe(session);
            return session;
        });
}
