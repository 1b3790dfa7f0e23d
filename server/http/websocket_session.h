#pragma once

// Private to the transport: Boost.Beast types, included only by the two transport files.
#include "http/http_types.h"
#include "http/websocket.h"

#include <utility>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <memory>

// Takes over a connection whose request asked for a WebSocket upgrade: asks the acceptor,
// then either completes the handshake and serves frames, or answers with its refusal.
void startWebSocketSession(boost::beast::tcp_stream &&stream,
    boost::beast::http::request<boost::beast::http::string_body> &&upgrade, const HttpRequest &request,
    const WebSocketAcceptor &acceptor, WebSocketLimits limits, std::shared_ptr<void> connectionSlot);
