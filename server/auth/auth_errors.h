#pragma once

#include "http/http_types.h"

#include <string>
#include <vector>

// Auth error answers in the shape the client asked for: with "X-Supabase-Api-Version:
// 2024-01-01" (or later) {"code","message"} and the header echoed, otherwise the legacy
// {"code":status,"error_code","msg"}. Both carry x-sb-error-code.
HttpResponse authError(const HttpRequest &request, int status, const std::string &code, const std::string &message);

// 422 weak_password with its reasons ("length", "characters").
HttpResponse weakPasswordError(const HttpRequest &request, const std::vector<std::string> &reasons);
