#pragma once

#include "context/server_context.h"
#include "gateway/access.h"

// /rest/v1/<table>: rows of the application's tables, as PostgREST serves them under
// row-level security: a signed-in caller sees and changes only rows whose uid is its user
// id; the anonymous role owns nothing. Paths and access levels are in the route table.
HttpResponse tableRequest(
    ServerContext &context, const TableSchema &table, const HttpRequest &http, const Caller &caller);
// Any other /rest/v1/ path.
HttpResponse unknownTable(ServerContext &context, const HttpRequest &request, const Caller &caller);

// PostgREST's answers to a refused caller: 401 PGRST301 for a token it cannot use, PGRST303
// for an expired one or one whose session has ended (so the client refreshes).
HttpResponse restRefusal(const HttpRequest &request, Refusal refusal);
