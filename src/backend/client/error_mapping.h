#pragma once

#include "backend/client/backend_exceptions.h"
#include "backend/client/http_response.h"

// Turning a failed answer of each service into the exception callers see.

// An auth service error, in any of its three body shapes (versioned, legacy, OAuth).
// The code is taken from `code` when it is a string, then `error_code`, then the
// x-sb-error-code header, then the OAuth `error`; old bodies that carry only a message
// get the code that message stands for.
AuthException authExceptionFrom(const HttpResponse &response);

// A table service error: {code, details, hint, message}, or a body that is not JSON.
RestException restExceptionFrom(const HttpResponse &response);

// No HTTP answer at all (connection refused, timeout, ...).
NetworkException networkExceptionFrom(const HttpResponse &response);
