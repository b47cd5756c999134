#pragma once

#include <chrono>
#include <cstdint>

namespace codec {

// An instant, and the offset from UTC in which it is written. Unlike the time points of <chrono>,
// it holds every second that the formats can express, to the nanosecond.
struct Time {
  // The first instant of the year 1. It stands for "no time" and is encoded as nil.
  static constexpr int64_t kZeroSeconds = -62'135'596'800;

  int64_t seconds = kZeroSeconds;  // Since 1970-01-01 00:00:00 UTC.
  uint32_t nanoseconds = 0;        // Below one billion.
  int32_t utc_offset = 0;          // Seconds east of UTC.

  static constexpr Time From(std::chrono::sys_time<std::chrono::nanoseconds> instant) {
    const auto whole = std::chrono::floor<std::chrono::seconds>(instant);
    return {.seconds = whole.time_since_epoch().count(),
            .nanoseconds = static_cast<uint32_t>((instant - whole).count())};
  }

  constexpr bool IsZero() const { return seconds == kZeroSeconds && nanoseconds == 0; }

  // Earlier instants come first.
  constexpr auto operator<=>(const Time&) const = default;
};

}  // namespace codec
