#pragma once

class ChangeHub;
class Router;
class RouteTable;
struct ServerContext;

// Every route the server answers, with the access level each declares, in one table.
void addServerRoutes(RouteTable &table, ChangeHub &hub);
// The same, straight into the router.
void addServerRoutes(Router &router, ServerContext &context, ChangeHub &hub);
