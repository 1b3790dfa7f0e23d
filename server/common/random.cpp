/*
 * Draws random bytes, UUIDs and digits from libsodium, making sure the library is initialised
 * before the first draw.
 */
#include "common/random.h"

#include "common/encoding.h"

#include <sodium.h>
#include <stdexcept>

namespace {
void ensureSodium()
{
    // Initialised once, even when threads race here. sodium_init returns 1 if it had already run,
    // so only a negative result is a failure.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}
} // namespace

std::string randomBytes(std::size_t count)
{
    ensureSodium();
    std::string bytes(count, '\0');
    randombytes_buf(bytes.data(), count);
    return bytes;
}

std::string randomUuid()
{
    std::string bytes = randomBytes(16);
    // Sets the high half of byte 6 to version 4; byte 8 then gets the top bits 10, so its first
    // hex digit is 8, 9, a or b.
    bytes[6] = static_cast<char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<char>((bytes[8] & 0x3f) | 0x80);
    const std::string hex = hexEncode(bytes);
    return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' + hex.substr(16, 4) + '-'
        + hex.substr(20);
}

std::string randomDigits(std::size_t count)
{
    ensureSodium();
    std::string digits;
    for (std::size_t i = 0; i < count; ++i)
        digits.push_back(static_cast<char>('0' + randombytes_uniform(10)));
    return digits;
}
