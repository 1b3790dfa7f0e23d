// Bearer and refresh tokens are outside input. Without the secret no input may verify.
#include "common/encoding.h"
#include "security/jwt.h"
#include "security/refresh_token.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::string_view secret = "fuzzing-secret-fuzzing-secret-fuzzing-secret";
    // A forged token is possible only by finding an HMAC-SHA-256 collision.
    if (verifyJwt(text, secret, 0).claims || readRefreshToken(text, secret))
        std::abort();
    if (const auto bytes = base64UrlDecode(text); bytes && base64UrlEncode(*bytes) != text)
        std::abort();
    return 0;
}
