// Decimal numbers, read from a whole text without blanks and whatever the locale.

#pragma once

#include <cstdint>
#include <string_view>

#include "base/error.h"

namespace codec {

[[nodiscard]] Result<int64_t> ParseInt(std::string_view text);
[[nodiscard]] Result<uint64_t> ParseUint(std::string_view text);

// Also reads the words for infinity and NaN. A number too small for a double gives 0; one too
// large fails.
[[nodiscard]] Result<double> ParseFloat(std::string_view text);

// Whether ParseFloat takes `text` for a number, whether or not it fits a double.
bool IsFloatText(std::string_view text);

}  // namespace codec
