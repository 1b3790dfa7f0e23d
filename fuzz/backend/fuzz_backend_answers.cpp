// Answers of the auth and table services: error bodies, session and user objects. Any
// byte string must give a clean exception object or an empty result, never a crash.
#include "backend/client/auth_session.h"
#include "backend/client/error_mapping.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    HttpResponse response;
    response.status = 400;
    response.body = QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    response.headers = {{"x-sb-error-code", response.body.left(16)}};

    (void)authExceptionFrom(response).code();
    (void)restExceptionFrom(response).message();

    const QJsonObject object = response.json().object();
    if (const auto session = AuthSession::fromJson(object, 1'800'000'000))
        (void)AuthSession::fromJson(session->toJson(), 1'800'000'000);
    (void)AuthUser::fromJson(object);
    return 0;
}
