#include "updater/ticker.h"

#include <algorithm>

namespace updater {

using std::chrono::steady_clock;

// The longest durations would overflow the clock, and a century is as good as never.
Ticker::Ticker(base::Duration period)
    : period_(std::min<base::Duration>(period, std::chrono::years(100))),
      next_(steady_clock::now() + period_) {}

bool Ticker::Wait() {
  std::unique_lock lock(mutex_);
  if (wake_.wait_until(lock, next_, [&] { return stopped_; })) return false;
  const auto missed = (steady_clock::now() - next_) / period_;
  next_ += (missed + 1) * period_;
  return true;
}

void Ticker::Stop() {
  const std::scoped_lock lock(mutex_);
  stopped_ = true;
  wake_.notify_one();
}

}  // namespace updater
