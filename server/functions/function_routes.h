#pragma once

#include "context/server_context.h"
#include "gateway/access.h"

// /functions/v1: the delete-account function. Paths and access levels are in the route table.
HttpResponse deleteAccount(ServerContext &context, const HttpRequest &request, const Caller &caller);
// Any other function name.
HttpResponse unknownFunction(ServerContext &context, const HttpRequest &request, const Caller &caller);

// The functions platform's answers to a refused caller (its JWT check runs before any function).
HttpResponse functionRefusal(const HttpRequest &request, Refusal refusal);
