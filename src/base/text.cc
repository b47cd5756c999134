/*
 * Small helpers to quote, trim and parse text; TrimSpace returns a view into its argument, not a
 * copy.
 */
#include "base/text.h"

#include <fmt/format.h>

namespace base {

std::string Quote(std::string_view text) { return fmt::format("{:?}", text); }

std::string_view TrimSpace(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const size_t first = text.find_first_not_of(kSpace);
  // Without this, substr would throw for text that is empty or all blanks.
  if (first == std::string_view::npos) return {};
  // For " ab " the first match is 1 and the last 2, so the length is 2 - 1 + 1 = 2.
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::optional<bool> ParseBool(std::string_view text) {
  for (const std::string_view word : {"1", "t", "T", "TRUE", "true", "True"}) {
    if (text == word) return true;
  }
  for (const std::string_view word : {"0", "f", "F", "FALSE", "false", "False"}) {
    if (text == word) return false;
  }
  return std::nullopt;
}

}  // namespace base
