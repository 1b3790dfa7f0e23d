#pragma once

#include "backend/client/http_transport.h"

#include <QCoroTask>

#include <optional>

class AuthClient;

// Sends a request as whoever uses the client: with the user's access token when signed
// in, as the anonymous role otherwise. A 401 while signed in (a token that expired on the
// way) is answered by one refresh and one retry. `headers` are added to the caller's.
QCoro::Task<HttpResponse> sendAsCaller(HttpTransport &http, AuthClient &auth, QByteArray method, QUrl url,
    HttpHeaders headers, std::optional<QByteArray> body = std::nullopt);
