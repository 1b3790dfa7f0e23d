/*
 * Registers routes so that access is checked before their handlers run. Each add method records an
 * entry for entries() and gives the router a wrapper that calls resolveCaller, then either words
 * the refusal or calls the handler with the resolved caller. HTTP routes and fallbacks share the
 * wrapper made by checked; WebSocket routes have their own, because their key may come from the
 * query and their acceptor also needs the sender.
 */
#include "gateway/route_table.h"

#include "gateway/caller.h"
#include "http/query_string.h"

namespace {
std::optional<std::string> socketKey(const HttpRequest &request)
{
    // A key found in the query wins; the headers are tried in order only when there is none.
    if (auto key = queryValue(request.query, "apikey"))
        return key;
    for (const char *header : {"apikey", "x-api-key"}) {
        if (const auto key = request.header(header))
            return std::string(*key);
    }
    return std::nullopt;
}
} // namespace

Router::Handler RouteTable::checked(Access access, RefusalWords words, Handler handler)
{
    // The router outlives this table: the routes hold the context, not the table.
    return [&context = m_context, access, words, handler = std::move(handler)](const HttpRequest &request) {
        auto caller = resolveCaller(request, request.header("apikey"), access, context);
        if (const auto *refusal = std::get_if<Refusal>(&caller))
            return words(request, *refusal);
        return handler(context, request, std::get<Caller>(caller));
    };
}

void RouteTable::add(std::string method, std::string path, Access access, RefusalWords words, Handler handler)
{
    // The entry copies method and path; this has to happen before the next line moves them away.
    m_entries.push_back({method, path, access});
    m_router.add(std::move(method), std::move(path), checked(access, words, std::move(handler)));
}

void RouteTable::addFallback(std::string prefix, Access access, RefusalWords words, Handler handler)
{
    m_entries.push_back({"*", prefix, access});
    m_router.addFallback(std::move(prefix), checked(access, words, std::move(handler)));
}

void RouteTable::addWebSocket(std::string path, Access access, RefusalWords words, SocketAcceptor acceptor)
{
    m_entries.push_back({"WEBSOCKET", path, access});
    m_router.addWebSocket(std::move(path),
        [&context = m_context, access, words, acceptor = std::move(acceptor)](
            const HttpRequest &request, const std::shared_ptr<WebSocketSender> &sender)
            -> std::variant<std::shared_ptr<WebSocketHandler>, HttpResponse> {
            auto caller = resolveCaller(request, socketKey(request), access, context);
            // A refused upgrade is answered with an ordinary HTTP response, so no WebSocket
            // handler is created for it.
            if (const auto *refusal = std::get_if<Refusal>(&caller))
                return words(request, *refusal);
            return acceptor(context, request, std::get<Caller>(caller), sender);
        });
}
