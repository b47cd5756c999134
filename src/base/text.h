#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace base {

// `text` in double quotes. Quotes, backslashes, characters that do not print and bytes that are
// not UTF-8 are escaped.
std::string Quote(std::string_view text);

// `text` without the ASCII white space at both ends.
std::string_view TrimSpace(std::string_view text);

// True for 1, t, T, TRUE, true and True, false for their opposites, nothing for any other text.
std::optional<bool> ParseBool(std::string_view text);

}  // namespace base
