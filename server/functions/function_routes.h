#pragma once

#include "context/server_context.h"
#include "http/router.h"

// /functions/v1/<name>: the built-in equivalents of the project's Edge Functions.
void addFunctionRoutes(Router &router, ServerContext &context);
