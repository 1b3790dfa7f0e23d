#pragma once

struct ServerContext;
class Router;

// Every route the server answers, in one table.
void addServerRoutes(Router &router, ServerContext &context);
