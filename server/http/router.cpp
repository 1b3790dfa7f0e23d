/*
 * Registration fills three lists, and dispatch() and webSocketRoute() scan them in order for each
 * request. Nothing here locks, so registration must be finished before requests are served from
 * several threads. The index dispatch() reports counts routes first, then fallbacks, and
 * routeNames() must keep that same order.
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

HttpResponse Router::dispatch(const HttpRequest &request, std::size_t *matched) const
{
    const auto answeredBy = [matched](std::size_t index) {
        if (matched)
            *matched = index;
    };
    std::string allowed;
    for (std::size_t i = 0; i < m_routes.size(); ++i) {
        const Route &route = m_routes[i];
        if (route.path != request.path)
            continue;
        // The index is set before the handler runs, so it survives an exception.
        if (route.method == request.method) {
            answeredBy(i);
            return route.handler(request);
        }
        // With GET and POST registered, a DELETE collects "GET, POST" for the Allow header.
        allowed += allowed.empty() ? route.method : ", " + route.method;
    }
    answeredBy(m_routes.size() + m_fallbacks.size());
    // A path known under another method gets 405 and never reaches a fallback.
    if (allowed.empty()) {
        for (std::size_t i = 0; i < m_fallbacks.size(); ++i) {
            // The first registered prefix that matches wins, not the longest.
            if (request.path.rfind(m_fallbacks[i].first, 0) == 0) {
                answeredBy(m_routes.size() + i);
                return m_fallbacks[i].second(request);
            }
        }
        return errorResponse(404, "Not found");
    }
    return errorResponse(405, "Method not allowed").setHeader("Allow", allowed);
}

std::vector<std::string> Router::routeNames() const
{
    std::vector<std::string> names;
    for (const Route &route : m_routes)
        names.push_back(route.method + " " + route.path);
    for (const auto &fallback : m_fallbacks)
        names.push_back("* " + fallback.first + "*");
    return names;
}

void Router::addWebSocket(std::string path, WebSocketAcceptor acceptor)
{
    m_webSockets.emplace_back(std::move(path), std::move(acceptor));
}

// The pointer leads into m_webSockets, so a later addWebSocket() may invalidate it.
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
