#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace base {

using Duration = std::chrono::nanoseconds;

// The duration text of `duration`: 1h0m0s, 1m30s, 1.5s, 500ms, 0s.
std::string FormatDuration(Duration duration);

// Reads an optional sign, then decimal numbers with optional fractions, each followed by one of
// the units ns, us, ms, s, m and h: 90m, 1h30m, -1.5s. A lone 0 needs no unit. Gives nothing for
// any other text, and for a value that does not fit.
std::optional<Duration> ParseDuration(std::string_view text);

}  // namespace base
