#pragma once

class Router;

// Every route the server answers, in one table.
void addServerRoutes(Router &router);
