// Arbitrary bytes as the unsealed content of the Windows secure-store file. Whatever
// decodes must encode back to exactly the same bytes (the format has one spelling).
#include "platform/secure_store_file_format.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const auto entries = secure_store_file::decode(bytes);
    if (entries && secure_store_file::encode(*entries) != bytes)
        std::abort();
    return 0;
}
