#pragma once

#include "context/server_context.h"
#include "http/router.h"

// /rest/v1/<table> for the application's tables: GET, POST, PATCH, DELETE.
void addRestRoutes(Router &router, ServerContext &context);
