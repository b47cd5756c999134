#pragma once

#include <string>
#include <string_view>

namespace base {

// `text` in double quotes. Quotes, backslashes, characters that do not print and bytes that are
// not UTF-8 are escaped.
std::string Quote(std::string_view text);

// `text` without the ASCII white space at both ends.
std::string_view TrimSpace(std::string_view text);

}  // namespace base
