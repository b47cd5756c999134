#pragma once

#include <chrono>

#include "base/clock.h"

namespace test {

// A clock that only moves by sleeping, which takes no real time. For one thread.
class FakeClock final : public base::Clock {
 public:
  explicit FakeClock(WallTime start = WallTime(std::chrono::seconds(1'800'000'000)))
      : start_(start) {}

  WallTime Now() override { return start_ + slept_; }
  base::Duration Monotonic() override { return slept_; }
  void Sleep(base::Duration duration) override { slept_ += duration; }

 private:
  WallTime start_;
  base::Duration slept_{};
};

}  // namespace test
