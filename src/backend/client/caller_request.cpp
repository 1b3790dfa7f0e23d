/*
 * Picks the credentials for a request on each attempt and repeats the request at most once, after
 * a 401 has led to a token refresh.
 */
#include "backend/client/caller_request.h"

#include "backend/client/auth_client.h"

QCoro::Task<HttpResponse> sendAsCaller(HttpTransport &http, AuthClient &auth, QByteArray method, QUrl url,
    HttpHeaders headers, std::optional<QByteArray> body)
{
    HttpResponse response;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Looked up again on the second pass, so if the session is gone by then the retry goes out
        // with the anonymous headers.
        const bool signedIn = auth.currentSession().has_value();
        // No co_await or temporaries inside ?: in a co_await: GCC 12 destroys them twice.
        QString token;
        if (signedIn)
            token = co_await auth.accessToken();
        HttpHeaders all = signedIn ? auth.headers(token) : auth.anonymousHeaders();
        all.append(headers);
        response = co_await http.send(method, url, all, body);
        // On the second pass attempt is 1, so another 401 is returned to the caller as it is.
        if (attempt == 0 && signedIn && response.status == 401) {
            co_await auth.refreshAfterUnauthorized(token);
            continue;
        }
        break;
    }
    co_return response;
}
