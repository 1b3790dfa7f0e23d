// The one translation unit that includes Boost.Beast for HTTP: it is slow to compile,
// so everything else talks to it through http_types.h.
#include "http/http_server.h"

#include "common/log.h"
#include "common/server_metrics.h"
#include "http/router.h"
#include "http/websocket_session.h"

#include <utility>
#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <cctype>
#include <stdexcept>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// The path alone, for the log: a query string may carry values that are nobody's business.
std::string_view toPath(std::string_view target)
{
    // With no '?' find returns npos and substr keeps the whole target.
    return target.substr(0, target.find('?'));
}

HttpRequest toHttpRequest(const http::request<http::string_body> &in, const std::string &remote)
{
    HttpRequest out;
    out.method = std::string(in.method_string());
    out.target = std::string(in.target());
    // "/a?b=1" gives path "/a" and query "b=1"; without a '?' the query stays empty.
    const auto queryStart = out.target.find('?');
    out.path = out.target.substr(0, queryStart);
    if (queryStart != std::string::npos)
        out.query = out.target.substr(queryStart + 1);
    // Repeated fields stay separate entries, in the order received.
    for (const auto &field : in) {
        std::string name(field.name_string());
        std::transform(
            name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        out.headers.emplace_back(std::move(name), std::string(field.value()));
    }
    out.body = in.body();
    out.remoteAddress = remote;
    return out;
}

http::response<http::string_body> toBeastResponse(HttpResponse &&in, unsigned version, bool keepAlive)
{
    http::response<http::string_body> out {static_cast<http::status>(in.status), version};
    out.set(http::field::server, "velandra-server");
    // set replaces a field of the same name, so a Server header from the handler wins over the one
    // above.
    for (auto &[name, value] : in.headers)
        out.set(name, value);
    out.body() = std::move(in.body);
    out.keep_alive(keepAlive);
    // Derives Content-Length from the body, so the body must already be in place.
    out.prepare_payload();
    return out;
}

// One connection: read a request, answer it, repeat while the client keeps it alive.
class Session : public std::enable_shared_from_this<Session>
{
public:
    Session(tcp::socket &&socket, const Router &router, const HttpServerLimits &limits,
        std::shared_ptr<void> connectionSlot, SocketTicker &ticker)
        : m_stream(std::move(socket))
        , m_router(router)
        , m_limits(limits)
        , m_connectionSlot(std::move(connectionSlot))
        , m_ticker(ticker)
    {
        // The error_code form does not throw when the peer has already gone; m_remote then stays
        // empty.
        beast::error_code ec;
        const auto endpoint = m_stream.socket().remote_endpoint(ec);
        if (!ec)
            m_remote = endpoint.address().to_string();
    }

    // Kept apart from the constructor because shared_from_this() needs an owning shared_ptr. The
    // dispatch moves the first read onto the connection's strand.
    void start()
    {
        asio::dispatch(m_stream.get_executor(), beast::bind_front_handler(&Session::read, shared_from_this()));
    }

private:
    void read()
    {
        // A parser serves one message, so each request gets a new one; m_buffer stays, as it may
        // already hold the start of the next request.
        m_parser.emplace();
        m_parser->body_limit(m_limits.maxBodyBytes);
        m_parser->header_limit(static_cast<std::uint32_t>(m_limits.maxHeaderBytes));
        // One deadline covers header and body, and on a kept-alive connection also the wait for
        // the next request.
        m_stream.expires_after(m_limits.readTimeout);
        http::async_read(
            m_stream, m_buffer, *m_parser, beast::bind_front_handler(&Session::onRead, shared_from_this()));
    }

    void onRead(beast::error_code ec, std::size_t)
    {
        m_readAt = std::chrono::steady_clock::now();
        // No answer is due here. No new operation starts, so the session ends once this callback
        // lets go of it.
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::operation_aborted)
            return close();
        // The parse stopped part-way, so the replies below assume HTTP/1.1 (11 in Beast) and end
        // the connection: where the next request would begin is unknown.
        if (ec == http::error::body_limit)
            return reply(HttpResponse::json(413, R"({"message":"Payload too large"})"), 11, false, true);
        if (ec == http::error::header_limit)
            return reply(HttpResponse::json(431, R"({"message":"Request header fields too large"})"), 11, false, true);
        if (ec)
            return reply(HttpResponse::json(400, R"({"message":"Bad request"})"), 11, false, true);

        if (m_parser->get().count(http::field::transfer_encoding) != 0 && !m_parser->chunked())
            // A body coded otherwise than chunked, last, has no length we can know; reading
            // on would take the body for the next request (RFC 9112 section 6.3).
            return reply(HttpResponse::json(400, R"({"message":"Bad request"})"), 11, false, true);

        auto request = m_parser->release();
        // An upgrade for a path without a WebSocket route falls through and is answered as an
        // ordinary request.
        if (beast::websocket::is_upgrade(request)) {
            const HttpRequest upgrade = toHttpRequest(request, m_remote);
            // The stream and the slot move out, so this session must not use them afterwards; the
            // slot keeps the connection counted in its new owner.
            if (const WebSocketAcceptor *acceptor = m_router.webSocketRoute(upgrade.path))
                return startWebSocketSession(std::move(m_stream), std::move(request), upgrade, *acceptor,
                    m_limits.webSocket, std::move(m_connectionSlot), m_ticker);
        }
        HttpResponse response;
        std::size_t route = kMalformed;
        try {
            // dispatch sets `route` before it calls the handler, so the 500 for a throwing handler
            // is still counted under that handler's route.
            response = m_router.dispatch(toHttpRequest(request, m_remote), &route);
        } catch (const std::exception &e) {
            // Details stay in the server's log; the client learns only that it failed.
            logError(std::string(request.method_string()) + " "
                + std::string(toPath(std::string_view(request.target().data(), request.target().size())))
                + " failed: " + e.what());
            response = HttpResponse::json(500, R"({"message":"Internal server error"})");
        }
        reply(std::move(response), request.version(), request.keep_alive(), false, route);
    }

    // `unreadInput`: the request was refused part-way, so the client may still be sending;
    // the rest is read and dropped before closing, or closing would reset the connection
    // and the client might never see the answer.
    // `route`: what answered, as Router::dispatch names it; kMalformed before any route.
    void reply(HttpResponse &&response, unsigned version, bool keepAlive, bool unreadInput = false,
        std::size_t route = kMalformed)
    {
        const int status = response.status;
        // async_write does not copy the message; the callback's shared_ptr keeps it alive until
        // the write ends.
        auto message = std::make_shared<http::response<http::string_body>>(
            toBeastResponse(std::move(response), version, keepAlive));
        m_stream.expires_after(m_limits.readTimeout);
        http::async_write(m_stream, *message,
            [self = shared_from_this(), message, unreadInput, route, status](beast::error_code ec, std::size_t) {
                if (ServerMetrics *metrics = self->m_limits.metered ? serverMetrics() : nullptr)
                    metrics->countRequest(route == kMalformed ? metrics->malformedRoute() : route, status,
                        std::chrono::steady_clock::now() - self->m_readAt);
                if (!ec && unreadInput)
                    return self->drainAndClose();
                if (ec || !message->keep_alive())
                    return self->close();
                // Reading resumes only after the answer is written, so pipelined requests are
                // answered one at a time, in order.
                self->read();
            });
    }

    // Ends only the sending side; the socket itself closes when the last reference to the session
    // goes.
    void close()
    {
        beast::error_code ignored;
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    }

    void drainAndClose()
    {
        close();
        // drainSome() does not renew this deadline, so two seconds bound the whole drain, however
        // slowly bytes trickle in.
        m_stream.expires_after(std::chrono::seconds(2));
        m_drained = 0;
        drainSome();
    }

    void drainSome()
    {
        m_stream.async_read_some(
            asio::buffer(m_drainBuffer), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                self->m_drained += n;
                // Ends on end of input, timeout or the cap: 4 << 20 is 4194304 bytes, or 512 full
                // buffers of 8192.
                if (!ec && self->m_drained < kMaxDrainBytes)
                    self->drainSome();
            });
    }

    beast::tcp_stream m_stream;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    const Router &m_router;
    const HttpServerLimits &m_limits;
    std::shared_ptr<void> m_connectionSlot;
    SocketTicker &m_ticker;
    std::string m_remote;
    std::chrono::steady_clock::time_point m_readAt;
    // The largest size_t, so it cannot be mistaken for a route index.
    static constexpr std::size_t kMalformed = static_cast<std::size_t>(-1);
    static constexpr std::size_t kMaxDrainBytes = 4 << 20;
    std::array<char, 8192> m_drainBuffer {};
    std::size_t m_drained = 0;
};

} // namespace

// Owns the io_context and what runs on it. Members are destroyed bottom up, so the timer,
// acceptor, signal set and ticker must stay declared after io, which they use.
struct HttpServer::Impl
{
    Impl(const Router &r, HttpServerLimits l)
        : router(r)
        , limits(l)
    { }

    // Keeps one accept pending at a time, each result starting the next. Every connection gets its
    // own strand, so its callbacks do not overlap although several threads run io.
    void accept()
    {
        acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
            if (ec == asio::error::operation_aborted)
                return;
            if (ec == boost::system::errc::too_many_files_open
                || ec == boost::system::errc::too_many_files_open_in_system) {
                // Accepting again at once would fail again and spin; wait for connections to end.
                logError("out of file descriptors; accepting again in a moment: " + ec.message());
                retryAccept.expires_after(std::chrono::milliseconds(200));
                retryAccept.async_wait([this](beast::error_code waited) {
                    // A cancelled wait means stop() was called, so accepting does not resume.
                    if (!waited)
                        accept();
                });
                return;
            }
            // Any other error costs only that one connection; accepting goes on.
            if (!ec)
                serve(std::move(socket));
            accept();
        });
    }

    void serve(tcp::socket socket)
    {
        // Only the single accept chain raises the count, so no other accept can slip in between
        // this test and the increment below. With a limit of 4096, the 4097th connection is
        // refused.
        if (openConnections.load() >= limits.maxConnections) {
            // Closed at once rather than left waiting: the client can tell and try later.
            if (ServerMetrics *metrics = limits.metered ? serverMetrics() : nullptr)
                metrics->countRefusal(ServerMetrics::Limit::Connections);
            beast::error_code ignored;
            // A zero linger makes close reset the connection at once.
            socket.set_option(asio::socket_base::linger(true, 0), ignored);
            socket.close(ignored);
            return;
        }
        // Answers and realtime frames are small and go out whole: without this, Nagle's
        // algorithm holds a frame written just after another until the client's delayed
        // acknowledgement (about 40 ms), which every channel join would wait for.
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        ++openConnections;
        ServerMetrics *metrics = limits.metered ? serverMetrics() : nullptr;
        if (metrics)
            metrics->addOpenConnections(1);
        // A shared_ptr runs its deleter even for a null pointer, so the count drops when the last
        // holder lets go, be it a Session or the WebSocket session that took over.
        std::shared_ptr<void> slot(nullptr, [this, metrics](void *) {
            --openConnections;
            if (metrics)
                metrics->addOpenConnections(-1);
        });
        std::make_shared<Session>(std::move(socket), router, limits, std::move(slot), ticker)->start();
    }

    const Router &router;
    HttpServerLimits limits;
    std::atomic<std::size_t> openConnections {0}; // outlives io, whose handlers hold the slots
    asio::io_context io;
    asio::steady_timer retryAccept {io};
    tcp::acceptor acceptor {io};
    asio::signal_set signals {io, SIGINT, SIGTERM};
    SocketTicker ticker {io};
};

HttpServer::HttpServer(const Router &router, HttpServerLimits limits)
    : m_impl(std::make_unique<Impl>(router, limits))
{ }

// Defaulted here because unique_ptr needs the complete Impl to delete it.
HttpServer::~HttpServer() = default;

std::uint16_t HttpServer::listen(const std::string &address, std::uint16_t port)
{
    beast::error_code ec;
    // Takes a literal IP address only; a host name fails here.
    const auto ip = asio::ip::make_address(address, ec);
    if (ec)
        throw std::runtime_error("invalid listen address '" + address + "': " + ec.message());
    const tcp::endpoint endpoint {ip, port};
    auto &acceptor = m_impl->acceptor;
    // Each step runs only if those before it succeeded, so `ec` still holds the first failure when
    // it is reported.
    acceptor.open(endpoint.protocol(), ec);
    if (!ec)
        acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec)
        acceptor.bind(endpoint, ec);
    if (!ec)
        acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port) + ": " + ec.message());
    return acceptor.local_endpoint().port();
}

// Needs listen() first, since accept() works on the acceptor opened there. Blocks until io is
// stopped and the workers have ended.
void HttpServer::run(unsigned threads)
{
    m_impl->signals.async_wait([this](beast::error_code ec, int) {
        // stop() cancels this wait, which arrives here as an error and must not call stop() again.
        if (!ec)
            stop();
    });
    m_impl->accept();
    m_impl->ticker.start();
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread serves too: 4 threads means 3 workers, and 0 is
    // treated as 1.
    for (unsigned i = 1; i < std::max(1u, threads); ++i)
        workers.emplace_back([this] { m_impl->io.run(); });
    m_impl->io.run();
    for (auto &worker : workers)
        worker.join();
}

// Only posts the work, so it returns before the server has stopped; the return of run() marks the
// end.
void HttpServer::stop()
{
    asio::post(m_impl->io, [this] {
        beast::error_code ignored;
        m_impl->acceptor.close(ignored);
        m_impl->retryAccept.cancel();
        m_impl->signals.cancel(ignored);
        m_impl->ticker.stop();
        // Makes every io.run() return without waiting for open connections, so answers still being
        // written may be cut off.
        m_impl->io.stop();
    });
}
