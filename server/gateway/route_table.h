#pragma once

#include "context/server_context.h"
#include "gateway/access.h"
#include "http/router.h"
#include "http/websocket.h"

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// The router's routes, each with the access level it declares: the table checks the level
// and hands the handler the resolved caller, so a handler cannot forget the check.
class RouteTable
{
public:
    using Handler = std::function<HttpResponse(ServerContext &, const HttpRequest &, const Caller &)>;
    using SocketAcceptor = std::function<std::variant<std::shared_ptr<WebSocketHandler>, HttpResponse>(
        ServerContext &, const HttpRequest &, const Caller &, const std::shared_ptr<WebSocketSender> &)>;

    struct Entry
    {
        std::string method; // "WEBSOCKET" for an upgrade, "*" for a fallback
        std::string path; // a fallback's prefix
        Access access;
    };

    RouteTable(Router &router, ServerContext &context)
        : m_router(router)
        , m_context(context)
    { }

    // `words` says how the service answers a refused caller.
    void add(std::string method, std::string path, Access access, RefusalWords words, Handler handler);
    // Every path under `prefix` without a route of its own.
    void addFallback(std::string prefix, Access access, RefusalWords words, Handler handler);
    // The key comes as the "apikey" query parameter (browsers cannot set headers on a
    // WebSocket) or an "apikey" / "x-api-key" header.
    void addWebSocket(std::string path, Access access, RefusalWords words, SocketAcceptor acceptor);

    const std::vector<Entry> &entries() const { return m_entries; }
    ServerContext &context() const { return m_context; }

private:
    Router::Handler checked(Access access, RefusalWords words, Handler handler);

    Router &m_router;
    ServerContext &m_context;
    std::vector<Entry> m_entries;
};
