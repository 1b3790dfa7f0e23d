#pragma once

#include "http/http_types.h"
#include "http/websocket.h"

#include <functional>
#include <string>
#include <vector>

// A route table keyed by exact path and method. An unknown path answers 404; a known
// path with another method answers 405 with the Allow header.
class Router
{
public:
    using Handler = std::function<HttpResponse(const HttpRequest &)>;

    void add(std::string method, std::string path, Handler handler);
    // Answers every path that starts with `prefix` and has no route of its own.
    void addFallback(std::string prefix, Handler handler);
    // `matched`, when given, receives the index in routeNames() of what answered, or
    // routeNames().size() when nothing did.
    HttpResponse dispatch(const HttpRequest &request, std::size_t *matched = nullptr) const;
    // "METHOD path" of each route, then "* prefix" of each fallback: the names a request
    // is counted under, never the path a client sent.
    std::vector<std::string> routeNames() const;

    // WebSocket endpoints, matched on the exact path of an upgrade request.
    void addWebSocket(std::string path, WebSocketAcceptor acceptor);
    const WebSocketAcceptor *webSocketRoute(const std::string &path) const;
    const std::vector<std::pair<std::string, WebSocketAcceptor>> &webSocketRoutes() const { return m_webSockets; }

    // Every route as (method, path), each fallback as ("*", prefix), each WebSocket
    // endpoint as ("WEBSOCKET", path).
    std::vector<std::pair<std::string, std::string>> listing() const;

private:
    struct Route
    {
        std::string method;
        std::string path;
        Handler handler;
    };
    std::vector<Route> m_routes;
    std::vector<std::pair<std::string, Handler>> m_fallbacks;
    std::vector<std::pair<std::string, WebSocketAcceptor>> m_webSockets;
};
