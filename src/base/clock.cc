#include "base/clock.h"

#include <thread>

namespace base {
namespace {

class RealClock final : public Clock {
 public:
  WallTime Now() override { return std::chrono::system_clock::now(); }
  Duration Monotonic() override { return std::chrono::steady_clock::now().time_since_epoch(); }
  void Sleep(Duration duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

Clock& SystemClock() {
  static RealClock clock;
  return clock;
}

}  // namespace base
