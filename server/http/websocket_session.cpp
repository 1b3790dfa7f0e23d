// The one translation unit that includes Boost.Beast's WebSocket support.
#include "http/websocket_session.h"

#include "common/server_metrics.h"

#include <utility>
#include <atomic>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <mutex>
#include <optional>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long a socket being closed may take to take its close frame before it is dropped:
// a client that reads nothing would otherwise hold its last frame forever.
constexpr std::chrono::seconds kCloseGrace {30};

class WebSocketSession final
    : public WebSocketSender
    , public Ticked
    , public std::enable_shared_from_this<WebSocketSession>
{
public:
    WebSocketSession(
        beast::tcp_stream &&stream, WebSocketLimits limits, std::shared_ptr<void> connectionSlot, SocketTicker &ticker)
        : m_ws(std::move(stream))
        , m_limits(limits)
        , m_connectionSlot(std::move(connectionSlot))
        , m_ticker(ticker)
    { }

    ~WebSocketSession() override
    {
        if (ServerMetrics *metrics = serverMetrics()) {
            if (m_counted)
                metrics->addRealtimeSockets(-1);
            metrics->addRealtimeQueuedBytes(-static_cast<long>(m_queuedBytes));
        }
    }

    void start(
        http::request<http::string_body> &&upgrade, const HttpRequest &request, const WebSocketAcceptor &acceptor)
    {
        auto decision = acceptor(request, shared_from_this());
        if (auto *refusal = std::get_if<HttpResponse>(&decision))
            return refuse(std::move(*refusal), upgrade.version());
        {
            std::lock_guard lock(m_mutex);
            m_handler = std::get<std::shared_ptr<WebSocketHandler>>(std::move(decision));
        }
        beast::get_lowest_layer(m_ws).expires_never();
        // Silence is timed by the shared ticker, which can still send a close frame then;
        // Beast's own idle timer would be one more timer per socket and drop it unannounced.
        websocket::stream_base::timeout timeouts {};
        timeouts.handshake_timeout = std::chrono::seconds(30);
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        m_ws.set_option(timeouts);
        m_ws.control_callback([this](websocket::frame_type, beast::string_view) { touch(); });
        m_ws.set_option(websocket::stream_base::decorator(
            [](websocket::response_type &response) { response.set(http::field::server, "velandra-server"); }));
        m_ws.read_message_max(m_limits.maxMessageBytes);
        m_upgrade = std::move(upgrade);
        m_ws.async_accept(m_upgrade, beast::bind_front_handler(&WebSocketSession::onAccept, shared_from_this()));
    }

    using WebSocketSender::send;

    bool send(std::shared_ptr<const std::string> text) override
    {
        std::lock_guard lock(m_mutex);
        if (m_closing)
            return false;
        const bool overBytes = !m_queue.empty() && m_queuedBytes + text->size() > m_limits.maxQueuedBytes;
        if (m_queue.size() >= m_limits.maxQueuedFrames || overBytes) {
            // The client is told, so it reconnects and fetches again what it has missed.
            beginClose(websocket::close_code::try_again_later, "too slow: reconnect and fetch again");
            return false;
        }
        queued(static_cast<long>(text->size()));
        m_queue.push_back(std::move(text));
        if (m_open && !m_writing) {
            m_writing = true;
            asio::post(m_ws.get_executor(), [self = shared_from_this()] { self->writeFront(); });
        }
        return true;
    }

    void close() override
    {
        std::lock_guard lock(m_mutex);
        m_closeWhenFlushed = true;
        if (!m_closeDeadline)
            m_closeDeadline = SteadyClock::now() + kCloseGrace;
        if (m_open && !m_writing) {
            m_writing = true; // the close takes the write slot
            asio::post(m_ws.get_executor(), [self = shared_from_this()] { self->closeNow(); });
        }
    }

    // From the shared ticker's thread, not the strand: only what is cheap here, the rest posted.
    void tick(SteadyClock::time_point now) override
    {
        std::shared_ptr<WebSocketHandler> handler;
        bool overdue = false;
        {
            std::lock_guard lock(m_mutex);
            if (!m_open || m_finished)
                return;
            overdue = m_closeDeadline && now > *m_closeDeadline;
            const auto silentFor = now.time_since_epoch() - SteadyClock::duration(m_lastHeard.load());
            if (!overdue && !m_closing && silentFor > m_limits.idleTimeout)
                beginClose(websocket::close_code::going_away, "idle: no message for too long");
            handler = m_handler;
        }
        if (overdue)
            return asio::post(m_ws.get_executor(), [self = shared_from_this()] { self->abort(); });
        if (handler)
            handler->onTick();
    }

private:
    // Answers in plain HTTP on the layer below the WebSocket stream, as no handshake took place.
    // m_handler stays null, so no handler callbacks follow.
    void refuse(HttpResponse &&refusal, unsigned version)
    {
        auto response
            = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(refusal.status), version);
        response->set(http::field::server, "velandra-server");
        for (auto &[name, value] : refusal.headers)
            response->set(name, value);
        response->body() = std::move(refusal.body);
        response->keep_alive(false);
        response->prepare_payload();
        beast::get_lowest_layer(m_ws).expires_after(std::chrono::seconds(30));
        // The lambda holds the response because the write reads from it after this function
        // returns.
        http::async_write(
            m_ws.next_layer(), *response, [self = shared_from_this(), response](beast::error_code, std::size_t) {
                beast::error_code ignored;
                self->m_ws.next_layer().socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
            });
    }

    // With m_mutex held. Frames not yet begun are dropped, the close frame goes next, and
    // the ticker drops the socket if the client does not take it in time.
    void beginClose(websocket::close_code code, const char *reason)
    {
        if (m_closing)
            return;
        m_closing = true;
        m_closeWhenFlushed = true;
        m_closeReason = websocket::close_reason(code, reason);
        m_closeDeadline = SteadyClock::now() + kCloseGrace;
        const std::size_t keep = m_writing && !m_queue.empty() ? 1 : 0; // a write in flight reads its front
        while (m_queue.size() > keep) {
            queued(-static_cast<long>(m_queue.back()->size()));
            m_queue.pop_back();
        }
        if (m_open && !m_writing) {
            m_writing = true;
            asio::post(m_ws.get_executor(), [self = shared_from_this()] { self->closeNow(); });
        }
    }

    // With m_mutex held.
    void queued(long bytes)
    {
        m_queuedBytes = static_cast<std::size_t>(static_cast<long>(m_queuedBytes) + bytes);
        if (ServerMetrics *metrics = serverMetrics())
            metrics->addRealtimeQueuedBytes(bytes);
    }

    void touch() { m_lastHeard.store(SteadyClock::now().time_since_epoch().count()); }

    void onAccept(beast::error_code ec)
    {
        if (ec)
            return finish();
        touch();
        // Counted once the handshake is done: a refused upgrade is no realtime socket.
        if (ServerMetrics *metrics = serverMetrics()) {
            metrics->addRealtimeSockets(1);
            m_counted = true;
        }
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
            if (!m_queue.empty() && !m_writing) {
                m_writing = true;
                asio::post(m_ws.get_executor(), [self = shared_from_this()] { self->writeFront(); });
            }
        }
        m_ticker.add(shared_from_this());
        read();
    }

    void read() { m_ws.async_read(m_input, beast::bind_front_handler(&WebSocketSession::onRead, shared_from_this())); }

    void onRead(beast::error_code ec, std::size_t)
    {
        if (ec)
            return finish();
        touch();
        if (m_ws.got_text() && m_handler)
            m_handler->onText(beast::buffers_to_string(m_input.data()));
        m_input.consume(m_input.size());
        read();
    }

    // Runs on the strand with the write slot taken.
    void writeFront()
    {
        const std::string *front = nullptr;
        bool closeNext = false;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty()) {
                closeNext = m_closeWhenFlushed;
                m_writing = closeNext; // the close keeps the write slot
            } else {
                front = m_queue.front().get(); // held by the queue until written
            }
        }
        if (closeNext)
            return closeNow(); // it takes m_mutex itself
        if (!front)
            return;
        m_ws.text(true);
        m_ws.async_write(asio::buffer(*front), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec)
                return self->abort();
            {
                std::lock_guard lock(self->m_mutex);
                self->queued(-static_cast<long>(self->m_queue.front()->size()));
                self->m_queue.pop_front();
            }
            self->writeFront();
        });
    }

    void closeNow()
    {
        websocket::close_reason reason;
        {
            std::lock_guard lock(m_mutex);
            reason = m_closeReason;
        }
        m_ws.async_close(reason, [self = shared_from_this()](beast::error_code) { self->finish(); });
    }

    // Drops the connection at once: a client that cannot keep up, or a broken write.
    void abort()
    {
        // A pending read fails once the socket is closed and calls finish() again, where
        // m_finished stops it.
        beast::get_lowest_layer(m_ws).close();
        finish();
    }

    void finish()
    {
        std::shared_ptr<WebSocketHandler> handler;
        {
            // The queue stays: a write in flight may still be reading its front.
            std::lock_guard lock(m_mutex);
            if (m_finished)
                return;
            m_finished = true;
            m_closing = true;
            handler = std::move(m_handler); // the handler may hold this sender: break the cycle
        }
        if (handler)
            handler->onClosed();
    }

    websocket::stream<beast::tcp_stream> m_ws;
    WebSocketLimits m_limits;
    std::shared_ptr<void> m_connectionSlot; // counts this connection against the server's cap while it lives
    SocketTicker &m_ticker;
    http::request<http::string_body> m_upgrade;
    beast::flat_buffer m_input;
    std::atomic<SteadyClock::rep> m_lastHeard {0}; // when the client last sent anything
    bool m_counted = false; // in the metrics' open realtime sockets

    std::mutex m_mutex; // guards what follows; send() and tick() come from any thread
    std::shared_ptr<WebSocketHandler> m_handler; // set before the ticker knows the socket; read on the strand
    std::deque<std::shared_ptr<const std::string>> m_queue;
    std::size_t m_queuedBytes = 0;
    bool m_open = false;
    bool m_writing = false;
    bool m_closing = false;
    bool m_closeWhenFlushed = false;
    bool m_finished = false;
    websocket::close_reason m_closeReason {websocket::close_code::normal};
    std::optional<SteadyClock::time_point> m_closeDeadline;
};

} // namespace

struct SocketTicker::Timer
{
    explicit Timer(asio::io_context &io)
        : timer(io)
    { }
    asio::steady_timer timer;
};

SocketTicker::SocketTicker(asio::io_context &io)
    : m_timer(std::make_unique<Timer>(io))
{ }

SocketTicker::~SocketTicker() = default;

void SocketTicker::add(const std::shared_ptr<Ticked> &socket)
{
    std::lock_guard lock(m_mutex);
    m_added.push_back(socket);
}

void SocketTicker::start()
{
    schedule();
}

void SocketTicker::stop()
{
    m_timer->timer.cancel();
}

void SocketTicker::schedule()
{
    m_timer->timer.expires_after(std::chrono::seconds(1));
    m_timer->timer.async_wait([this](beast::error_code ec) {
        if (ec)
            return;
        round();
        schedule();
    });
}

// Rounds never overlap (the next is scheduled after this one), so m_sockets is theirs alone.
void SocketTicker::round()
{
    {
        std::lock_guard lock(m_mutex);
        m_sockets.insert(m_sockets.end(), m_added.begin(), m_added.end());
        m_added.clear();
    }
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(m_sockets, [now](const std::weak_ptr<Ticked> &candidate) {
        const auto socket = candidate.lock();
        if (socket)
            socket->tick(now);
        return !socket;
    });
}

void startWebSocketSession(beast::tcp_stream &&stream, http::request<http::string_body> &&upgrade,
    const HttpRequest &request, const WebSocketAcceptor &acceptor, WebSocketLimits limits,
    std::shared_ptr<void> connectionSlot, SocketTicker &ticker)
{
    std::make_shared<WebSocketSession>(std::move(stream), limits, std::move(connectionSlot), ticker)
        ->start(std::move(upgrade), request, acceptor);
}
