/*
 * Turns nanosecond counts into duration text and back. Both directions work on an unsigned
 * magnitude and handle the sign apart. FormatDuration picks units by size, while ParseDuration has
 * TakeTerm consume one number and unit at a time from the front and adds up the terms, refusing a
 * total above kLongest.
 */
#include "base/duration.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>

namespace base {
namespace {

constexpr uint64_t kMicrosecond = 1000;
constexpr uint64_t kMillisecond = 1000 * kMicrosecond;
constexpr uint64_t kSecond = 1000 * kMillisecond;
constexpr uint64_t kMinute = 60 * kSecond;
constexpr uint64_t kHour = 60 * kMinute;
constexpr uint64_t kLongest = std::numeric_limits<int64_t>::max();

struct Unit {
  std::string_view name;
  uint64_t nanoseconds;
};

constexpr std::array kUnits = {
    Unit{"ns", 1},      Unit{"us", kMicrosecond}, Unit{"ms", kMillisecond},
    Unit{"s", kSecond}, Unit{"m", kMinute},       Unit{"h", kHour},
};

// `value` over `unit`, a power of ten, without trailing zeros in the fraction.
std::string Decimal(uint64_t value, uint64_t unit) {
  std::string text = std::to_string(value / unit);
  if (value % unit != 0) text += '.';
  // Each pass divides the unit by ten and emits one digit: 1050 ms in seconds gives "1.", then 0,
  // then 5, and stops as nothing remains.
  for (value %= unit; value != 0; value %= unit) {
    unit /= 10;
    text += static_cast<char>('0' + value / unit);
  }
  return text;
}

std::string FormatMagnitude(uint64_t n) {
  if (n == 0) return "0s";
  if (n < kMicrosecond) return fmt::format("{}ns", n);
  if (n < kMillisecond) return Decimal(n, kMicrosecond) + "us";
  if (n < kSecond) return Decimal(n, kMillisecond) + "ms";
  const std::string seconds = Decimal(n % kMinute, kSecond);
  if (n < kMinute) return fmt::format("{}s", seconds);
  if (n < kHour) return fmt::format("{}m{}s", n / kMinute, seconds);
  return fmt::format("{}h{}m{}s", n / kHour, n % kHour / kMinute, seconds);
}

// Removes the first `count` characters of `text`, or all if it has fewer, and returns them.
std::string_view Take(std::string_view& text, size_t count) {
  const std::string_view taken = text.substr(0, count);
  text.remove_prefix(taken.size());
  return taken;
}

// Removes one number with its unit from the front of `text` and returns its nanoseconds.
std::optional<uint64_t> TakeTerm(std::string_view& text) {
  constexpr std::string_view kDigits = "0123456789";
  const std::string_view whole = Take(text, text.find_first_not_of(kDigits));
  std::string_view fraction;
  if (text.starts_with('.')) {
    text.remove_prefix(1);
    fraction = Take(text, text.find_first_not_of(kDigits));
  }
  // The name runs up to the next digit or point, so in "1s-1s" it is "s-", which matches no unit.
  const std::string_view name = Take(text, text.find_first_of(".0123456789"));
  const auto* unit = std::ranges::find(kUnits, name, &Unit::name);
  if (unit == kUnits.end() || (whole.empty() && fraction.empty())) return std::nullopt;

  uint64_t count = 0;
  const auto parsed = std::from_chars(whole.data(), whole.data() + whole.size(), count);
  // An empty `whole` is a different error and leaves `count` at 0, so ".5h" reads as half an hour.
  if (parsed.ec == std::errc::result_out_of_range || count > kLongest / unit->nanoseconds) {
    return std::nullopt;
  }
  // From the last digit to the first, which rounds down exactly however many there are.
  uint64_t part = 0;
  for (size_t i = fraction.size(); i-- > 0;) {
    // For .25s: 5 gives 500,000,000, then 2 gives (500,000,000 + 2,000,000,000) / 10 =
    // 250,000,000.
    part = (part + static_cast<uint64_t>(fraction[i] - '0') * unit->nanoseconds) / 10;
  }
  // The fraction may push this just past kLongest, but not past 64 bits; ParseDuration checks the
  // sum.
  return count * unit->nanoseconds + part;
}

}  // namespace

std::string FormatDuration(Duration duration) {
  const auto bits = static_cast<uint64_t>(duration.count());
  // Negating the unsigned value is defined even for the lowest count, whose magnitude does not fit
  // in int64_t.
  return duration.count() < 0 ? '-' + FormatMagnitude(-bits) : FormatMagnitude(bits);
}

std::optional<Duration> ParseDuration(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  if (text == "0") return Duration::zero();

  uint64_t total = 0;
  // The body runs at least once, so that empty text, or a sign alone, fails in TakeTerm.
  do {
    const std::optional<uint64_t> term = TakeTerm(text);
    if (!term || *term > kLongest - total) return std::nullopt;
    total += *term;
  } while (!text.empty());
  const Duration magnitude(static_cast<int64_t>(total));
  return negative ? -magnitude : magnitude;
}

}  // namespace base
