// The one translation unit that includes Boost.Beast's WebSocket support.
#include "http/websocket_session.h"

#include <utility>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <mutex>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

namespace {

// Serves one connection. Each pending operation captures a shared_ptr to the session, which keeps
// it alive until the last callback has run. Stream work happens on the stream's executor, while
// send() and close() may come from other threads, so they only change state under m_mutex and post
// the rest.
class WebSocketSession final
    : public WebSocketSender
    , public std::enable_shared_from_this<WebSocketSession>
{
public:
    WebSocketSession(beast::tcp_stream &&stream, WebSocketLimits limits, std::shared_ptr<void> connectionSlot)
        : m_ws(std::move(stream))
        , m_tick(m_ws.get_executor())
        , m_limits(limits)
        , m_connectionSlot(std::move(connectionSlot))
    { }

    void start(
        http::request<http::string_body> &&upgrade, const HttpRequest &request, const WebSocketAcceptor &acceptor)
    {
        // The acceptor already receives the sender, so it may queue frames before the handshake.
        // They wait in m_queue until onAccept. shared_from_this() needs the session to be owned by
        // a shared_ptr by now.
        auto decision = acceptor(request, shared_from_this());
        if (auto *refusal = std::get_if<HttpResponse>(&decision))
            return refuse(std::move(*refusal), upgrade.version());
        m_handler = std::get<std::shared_ptr<WebSocketHandler>>(std::move(decision));
        // The WebSocket layer runs its own timeouts from here on, so the TCP stream's timer must
        // not cut the connection as well.
        beast::get_lowest_layer(m_ws).expires_never();
        websocket::stream_base::timeout timeouts {};
        timeouts.handshake_timeout = std::chrono::seconds(30);
        timeouts.idle_timeout = m_limits.idleTimeout;
        // Without pings of our own, a client that sends nothing for the whole idle timeout is
        // disconnected.
        timeouts.keep_alive_pings = false;
        m_ws.set_option(timeouts);
        m_ws.set_option(websocket::stream_base::decorator(
            [](websocket::response_type &response) { response.set(http::field::server, "velandra-server"); }));
        m_ws.read_message_max(m_limits.maxMessageBytes);
        // Moved into a member so the request outlives this call while the handshake is pending.
        m_upgrade = std::move(upgrade);
        m_ws.async_accept(m_upgrade, beast::bind_front_handler(&WebSocketSession::onAccept, shared_from_this()));
    }

    using WebSocketSender::send;

    bool send(std::shared_ptr<const std::string> text) override
    {
        std::lock_guard lock(m_mutex);
        if (m_closing)
            return false;
        // The empty-queue test lets one oversized frame through alone. With a limit of 1048576
        // bytes, 700000 queued and 400000 more make 1100000, so that frame overflows the queue.
        const bool overBytes = !m_queue.empty() && m_queuedBytes + text->size() > m_limits.maxQueuedBytes;
        if (m_queue.size() >= m_limits.maxQueuedFrames || overBytes) {
            m_closing = true;
            // The caller may be on any thread, and abort() touches the stream and the handler, so
            // it is posted. Setting m_closing first makes later sends fail at once.
            asio::post(m_ws.get_executor(), [self = shared_from_this()] { self->abort(); });
            return false;
        }
        m_queuedBytes += text->size();
        m_queue.push_back(std::move(text));
        // m_writing is the write slot: the stream allows one outstanding write, so a frame that
        // finds it taken is picked up by writeFront() later. Before the handshake the frame only
        // waits.
        if (m_open && !m_writing) {
            m_writing = true;
            asio::post(m_ws.get_executor(), [self = shared_from_this()] { self->writeFront(); });
        }
        return true;
    }

    // If a write is running, the close is left to writeFront(), which starts it once the queue is
    // empty.
    void close() override
    {
        std::lock_guard lock(m_mutex);
        m_closeWhenFlushed = true;
        if (m_open && !m_writing) {
            m_writing = true; // the close takes the write slot
            asio::post(m_ws.get_executor(), [self = shared_from_this()] { self->closeNow(); });
        }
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

    // A failed handshake also ends in finish(), so the handler gets onClosed() even though the
    // connection never opened.
    void onAccept(beast::error_code ec)
    {
        if (ec)
            return finish();
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
            // Frames queued during the handshake found m_open false and started no write, so the
            // first write is started here.
            if (!m_queue.empty() && !m_writing) {
                m_writing = true;
                asio::post(m_ws.get_executor(), [self = shared_from_this()] { self->writeFront(); });
            }
        }
        scheduleTick();
        read();
    }

    void read() { m_ws.async_read(m_input, beast::bind_front_handler(&WebSocketSession::onRead, shared_from_this())); }

    void onRead(beast::error_code ec, std::size_t)
    {
        if (ec)
            return finish();
        // Binary messages are read and dropped without an answer.
        if (m_ws.got_text() && m_handler)
            m_handler->onText(beast::buffers_to_string(m_input.data()));
        // async_read appends to the buffer, so without this the next message would arrive with the
        // old one in front. The next read starts only after onText() has returned.
        m_input.consume(m_input.size());
        read();
    }

    // Runs on the strand with the write slot taken.
    void writeFront()
    {
        const std::string *front = nullptr;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty()) {
                // m_writing stays true on this path, so no later send() can start a write beside
                // the close.
                if (m_closeWhenFlushed)
                    return closeNow();
                m_writing = false;
                return;
            }
            front = m_queue.front().get(); // held by the queue until written
        }
        m_ws.text(true);
        // Started without the lock, so other threads can keep queueing while the frame goes out.
        m_ws.async_write(asio::buffer(*front), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec)
                return self->abort();
            {
                std::lock_guard lock(self->m_mutex);
                // The frame counts against the limits until it is fully written. Its size must be
                // taken before the pop, which may free the text.
                self->m_queuedBytes -= self->m_queue.front()->size();
                self->m_queue.pop_front();
            }
            self->writeFront();
        });
    }

    void closeNow()
    {
        m_ws.async_close(
            websocket::close_code::normal, [self = shared_from_this()](beast::error_code) { self->finish(); });
    }

    // Drops the connection at once: a client that cannot keep up, or a broken write.
    void abort()
    {
        // A pending read fails once the socket is closed and calls finish() again, where
        // m_finished stops it.
        beast::get_lowest_layer(m_ws).close();
        finish();
    }

    void scheduleTick()
    {
        m_tick.expires_after(std::chrono::seconds(1));
        m_tick.async_wait([self = shared_from_this()](beast::error_code ec) {
            // Cancelling cannot recall a wait that has already expired, so m_finished is checked
            // as well as the error.
            if (ec || self->m_finished)
                return;
            if (self->m_handler)
                self->m_handler->onTick();
            self->scheduleTick();
        });
    }

    // The common end for failed handshakes, read errors, closes and aborts. The first caller does
    // the work, which is what makes onClosed() run once.
    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        {
            // The queue stays: a write in flight may still be reading its front.
            std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_tick.cancel();
        if (m_handler) {
            // Called outside the lock, since a handler that calls send() or close() here would
            // otherwise deadlock on m_mutex.
            m_handler->onClosed();
            m_handler.reset(); // the handler may hold this sender: break the cycle
        }
    }

    websocket::stream<beast::tcp_stream> m_ws;
    asio::steady_timer m_tick;
    WebSocketLimits m_limits;
    std::shared_ptr<void> m_connectionSlot; // counts this connection against the server's cap while it lives
    http::request<http::string_body> m_upgrade;
    // Null until the acceptor agrees, and null again after finish().
    std::shared_ptr<WebSocketHandler> m_handler;
    beast::flat_buffer m_input;
    bool m_finished = false; // strand only

    std::mutex m_mutex; // guards the queue and the flags below; send() comes from any thread
    std::deque<std::shared_ptr<const std::string>> m_queue;
    std::size_t m_queuedBytes = 0;
    bool m_open = false;
    bool m_writing = false;
    bool m_closing = false;
    bool m_closeWhenFlushed = false;
};

} // namespace

void startWebSocketSession(beast::tcp_stream &&stream, http::request<http::string_body> &&upgrade,
    const HttpRequest &request, const WebSocketAcceptor &acceptor, WebSocketLimits limits,
    std::shared_ptr<void> connectionSlot)
{
    // The temporary pointer ends with this statement. From then on the pending operations own the
    // session.
    std::make_shared<WebSocketSession>(std::move(stream), limits, std::move(connectionSlot))
        ->start(std::move(upgrade), request, acceptor);
}
