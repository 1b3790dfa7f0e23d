#pragma once

#include "http/http_types.h"
#include "http/router.h"

#include <optional>
#include <string>

// The gateway check hosted projects make before auth, REST and functions: an "apikey"
// header holding the project's key. Answers 401 in the gateway's own words.
std::optional<HttpResponse> rejectWithoutApiKey(const HttpRequest &request, const std::string &publishableKey);

// Wraps a handler so it runs only after the key check passed.
Router::Handler requireApiKey(const std::string &publishableKey, Router::Handler handler);
