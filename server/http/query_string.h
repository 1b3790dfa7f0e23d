#pragma once

#include <utility>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// URL query strings as web frameworks read them: pairs split on '&' and the first '=',
// '+' read as a space, %XX decoded (a malformed escape stays as written). Order and
// repeats are kept.
std::vector<std::pair<std::string, std::string>> parseQueryString(std::string_view query);
std::string percentDecode(std::string_view text, bool plusIsSpace);

// The first value of `name`, if present.
std::optional<std::string> queryValue(std::string_view query, std::string_view name);
