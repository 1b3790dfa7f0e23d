#pragma once

class ChangeHub;
class Router;
struct ServerContext;

// /realtime/v1/websocket: the Phoenix channel protocol of the realtime service, streaming
// the rows of passwords and preferencies to their owners.
void addRealtimeRoutes(Router &router, ServerContext &context, ChangeHub &hub);
