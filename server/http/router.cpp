/*
 * Finds the handler for a request by scanning the tables in the order they were filled. Exact
 * routes come first, and prefix fallbacks are tried when no route has the path. WebSocket
 * endpoints live in a table of their own, which dispatch does not consult.
 */
#include "http/router.h"

#include <nlohmann/json.hpp>

namespace {
HttpResponse errorResponse(int status, const char *message)
{
    return HttpResponse::json(status, nlohmann::json {{"message", message}}.dump());
}
} // namespace

void Router::add(std::string method, std::string path, Handler handler)
{
    m_routes.push_back({std::move(method), std::move(path), std::move(handler)});
}

void Router::addFallback(std::string prefix, Handler handler)
{
    m_fallbacks.emplace_back(std::move(prefix), std::move(handler));
}

HttpResponse Router::dispatch(const HttpRequest &request) const
{
    std::string allowed;
    for (const Route &route : m_routes) {
        if (route.path != request.path)
            continue;
        if (route.method == request.method)
            return route.handler(request);
        // Collects the methods of each route on this path, for example "GET, POST". Staying empty
        // means the path is unknown.
        allowed += allowed.empty() ? route.method : ", " + route.method;
    }
    if (allowed.empty()) {
        // The first matching prefix wins, so a longer prefix must be added before a shorter one
        // that also covers it.
        for (const auto &[prefix, handler] : m_fallbacks) {
            if (request.path.rfind(prefix, 0) == 0)
                return handler(request);
        }
        return errorResponse(404, "Not found");
    }
    return errorResponse(405, "Method not allowed").setHeader("Allow", allowed);
}

void Router::addWebSocket(std::string path, WebSocketAcceptor acceptor)
{
    m_webSockets.emplace_back(std::move(path), std::move(acceptor));
}

// The pointer leads into m_webSockets, so adding another endpoint may invalidate it.
const WebSocketAcceptor *Router::webSocketRoute(const std::string &path) const
{
    for (const auto &[candidate, acceptor] : m_webSockets) {
        if (candidate == path)
            return &acceptor;
    }
    return nullptr;
}

std::vector<std::pair<std::string, std::string>> Router::listing() const
{
    std::vector<std::pair<std::string, std::string>> all;
    for (const Route &route : m_routes)
        all.emplace_back(route.method, route.path);
    for (const auto &fallback : m_fallbacks)
        all.emplace_back("*", fallback.first);
    for (const auto &socket : m_webSockets)
        all.emplace_back("WEBSOCKET", socket.first);
    return all;
}
