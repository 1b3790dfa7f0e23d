#pragma once

#include "context/server_context.h"
#include "gateway/access.h"
#include "gateway/route_table.h"
#include "realtime/change_hub.h"

// /realtime/v1/websocket: the Phoenix channel protocol of the realtime service, streaming
// the rows of passwords and preferencies to their owners. Who may stream what is decided
// per channel, from the token each join carries.
RouteTable::SocketAcceptor realtimeSocket(ServerContext &context, ChangeHub &hub);

// The realtime service's answers to a connection refused for its key.
HttpResponse realtimeRefusal(const HttpRequest &request, Refusal refusal);
