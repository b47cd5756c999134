#pragma once

#include <chrono>
#include <string>

#include "base/duration.h"

namespace base {

// Time, for code whose tests need to move it.
class Clock {
 public:
  using WallTime = std::chrono::sys_time<Duration>;

  virtual ~Clock() = default;

  virtual WallTime Now() = 0;
  // The time since an arbitrary moment. Never goes back.
  virtual Duration Monotonic() = 0;
  virtual void Sleep(Duration duration) = 0;
};

// The real clock. Any thread may call it.
Clock& SystemClock();

// `time` in the local time zone, by a format of strftime.
std::string FormatLocalTime(Clock::WallTime time, const char* format);

}  // namespace base
