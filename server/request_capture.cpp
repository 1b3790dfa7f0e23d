#include "request_capture.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

RequestCapture::RequestCapture(const std::filesystem::path &file)
    : m_out(file, std::ios::app | std::ios::binary)
{
    if (!m_out)
        throw std::runtime_error("cannot open the request capture file " + file.string());
}

void RequestCapture::record(const HttpRequest &request)
{
    nlohmann::json headers = nlohmann::json::array();
    for (const auto &[name, value] : request.headers)
        headers.push_back({name, value});
    const nlohmann::json line {
        {"method", request.method}, {"target", request.target}, {"headers", headers}, {"body", request.body}};
    // Bodies are whatever the client sent: bytes that are not UTF-8 become U+FFFD
    // rather than failing the request.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::lock_guard lock(m_mutex);
    m_out << text << '\n';
    m_out.flush();
}

Router capturingRouter(const Router &inner, RequestCapture &capture)
{
    Router router;
    router.addFallback("/", [&inner, &capture](const HttpRequest &request) {
        capture.record(request);
        return inner.dispatch(request);
    });
    // Upgrade requests too (the frames that follow are not written down).
    for (const auto &route : inner.webSocketRoutes()) {
        router.addWebSocket(route.first,
            [&capture, &route](const HttpRequest &request, const std::shared_ptr<WebSocketSender> &sender) {
                capture.record(request);
                return route.second(request, sender);
            });
    }
    return router;
}
