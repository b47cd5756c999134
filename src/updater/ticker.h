#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "base/duration.h"

namespace updater {

// Ticks once per period, counted from its construction, and keeps at most one tick waiting.
class Ticker {
 public:
  // `period` must be positive.
  explicit Ticker(base::Duration period);

  // Sleeps until the next tick. Returns false, at once, when the ticker is stopped. For one thread.
  [[nodiscard]] bool Wait();

  // Any thread may call.
  void Stop();

 private:
  const base::Duration period_;
  std::chrono::steady_clock::time_point next_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopped_ = false;
};

}  // namespace updater
