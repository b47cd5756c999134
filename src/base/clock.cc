/*
 * Provides the one shared real clock, and local time as text.
 */
#include "base/clock.h"

#include <array>
#include <ctime>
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

std::string FormatLocalTime(Clock::WallTime time, const char* format) {
  // Rounds down even before 1970: -0.5 s becomes -1, not 0.
  const std::time_t seconds =
      std::chrono::floor<std::chrono::seconds>(time).time_since_epoch().count();
  std::tm local{};
  ::localtime_r(&seconds, &local);
  std::array<char, 128> text{};
  // strftime returns 0 when the text does not fit, which gives an empty string.
  return {text.data(), std::strftime(text.data(), text.size(), format, &local)};
}

}  // namespace base
