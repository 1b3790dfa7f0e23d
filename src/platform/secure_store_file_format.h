#pragma once

// Qt-free: also compiled into the Windows file store, which has no Qt to lean on.
#include <map>
#include <optional>
#include <string>

// The plaintext layout of the Windows secure-store file before the data-protection API
// seals it: "VLS1", a 32-bit little-endian entry count, then per entry the key and the
// value, each as a 32-bit little-endian byte length followed by that many UTF-8 bytes.
// Keys are unique and in sorted order.
namespace secure_store_file {

using Entries = std::map<std::string, std::string>;

std::string encode(const Entries &entries);

// The entries of a well-formed text; none for anything else (wrong magic, a length
// past the end, trailing bytes, a repeated or unsorted key).
std::optional<Entries> decode(const std::string &bytes);

} // namespace secure_store_file
