// Times as RFC 3339 writes them, such as 2024-02-29T12:00:01.5+01:00.

#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "codec/reflect/time.h"

namespace codec {

// Fails for a year outside 0 to 9999, and for an offset of a day or more. An offset's odd seconds
// cannot be written, so they go into the time of day.
[[nodiscard]] Result<void> AppendTime(const Time& time, std::string& out);

// Digits beyond the nanoseconds are dropped.
[[nodiscard]] Result<Time> ParseTime(std::string_view text);

}  // namespace codec
