// Command-line arguments and environment values are outside input to the server:
// NUL-separated words; the first half are arguments, the rest environment values.
#include "config/server_config.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back().push_back(static_cast<char>(data[i]));
    }
    const std::size_t half = words.size() / 2;
    const std::vector<std::string> args(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(half));
    const std::vector<std::string> values(words.begin() + static_cast<std::ptrdiff_t>(half), words.end());
    std::size_t next = 0;
    (void)parseServerConfig(args, [&](const std::string &) -> std::optional<std::string> {
        if (next < values.size())
            return values[next++];
        return std::nullopt;
    });
    return 0;
}
