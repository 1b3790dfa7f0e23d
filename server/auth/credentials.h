#pragma once

#include "http/http_types.h"

#include <optional>
#include <string>

// Trimmed and lower-cased, or nothing when it does not look like an e-mail address.
std::optional<std::string> normalizeEmail(const std::string &text);

// The rules for a new account password: at least 6 characters (400/422 answers as the
// auth service gives them) and at most 72 bytes. Nothing when the password is acceptable.
std::optional<HttpResponse> rejectNewPassword(const HttpRequest &request, const std::string &password);
