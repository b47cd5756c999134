#include "codec/json/time_text.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <optional>

#include "base/text.h"

namespace codec {
namespace {

namespace chrono = std::chrono;

constexpr chrono::sys_seconds kFirst = chrono::sys_days(chrono::year(0) / 1 / 1);
constexpr chrono::sys_seconds kEnd = chrono::sys_days(chrono::year(10'000) / 1 / 1);
constexpr size_t kFractionDigits = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether `text` is like `pattern`, in which a 0 stands for any digit.
bool HasShape(std::string_view text, std::string_view pattern) {
  return std::ranges::equal(
      text, pattern, [](char c, char wanted) { return wanted == '0' ? IsDigit(c) : c == wanted; });
}

// The number in the `count` digits from `start`. Digits that `digits` lacks count as 0.
int Number(std::string_view digits, size_t start, size_t count) {
  int number = 0;
  for (size_t i = start; i < start + count; ++i) {
    number = 10 * number + (i < digits.size() ? digits[i] - '0' : 0);
  }
  return number;
}

std::optional<chrono::sys_seconds> ParseDateAndClock(std::string_view text) {
  const auto date = chrono::year(Number(text, 0, 4)) / Number(text, 5, 2) / Number(text, 8, 2);
  const int hours = Number(text, 11, 2);
  const int minutes = Number(text, 14, 2);
  const int seconds = Number(text, 17, 2);
  if (!date.ok() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
  return chrono::sys_days(date) + chrono::seconds((hours * 60 + minutes) * 60 + seconds);
}

std::optional<int32_t> ParseOffset(std::string_view text) {
  if (text == "Z") return 0;
  if (!HasShape(text, "+00:00") && !HasShape(text, "-00:00")) return std::nullopt;
  const int hours = Number(text, 1, 2);
  const int minutes = Number(text, 4, 2);
  if (hours > 23 || minutes > 59) return std::nullopt;
  return (text[0] == '-' ? -60 : 60) * (hours * 60 + minutes);
}

std::optional<Time> Parse(std::string_view text) {
  constexpr std::string_view kDateAndClock = "0000-00-00T00:00:00";
  if (!HasShape(text.substr(0, kDateAndClock.size()), kDateAndClock)) return std::nullopt;
  const std::optional<chrono::sys_seconds> local = ParseDateAndClock(text);
  text.remove_prefix(kDateAndClock.size());

  std::string_view fraction;
  if (text.starts_with('.')) {
    fraction = {text.begin() + 1, std::find_if_not(text.begin() + 1, text.end(), IsDigit)};
    if (fraction.empty()) return std::nullopt;
    text.remove_prefix(1 + fraction.size());
  }

  const std::optional<int32_t> offset = ParseOffset(text);
  if (!local || !offset) return std::nullopt;
  return Time{.seconds = local->time_since_epoch().count() - *offset,
              .nanoseconds = static_cast<uint32_t>(Number(fraction, 0, kFractionDigits)),
              .utc_offset = *offset};
}

}  // namespace

Result<void> AppendTime(const Time& time, std::string& out) {
  const chrono::minutes offset(time.utc_offset / 60);
  const chrono::sys_seconds instant{chrono::seconds(time.seconds)};
  if (chrono::abs(offset) >= chrono::days(1) || instant < kFirst - offset ||
      instant >= kEnd - offset) {
    return Fail("time cannot be written as RFC 3339: {} s, offset {} s", time.seconds,
                time.utc_offset);
  }

  const auto day = chrono::floor<chrono::days>(instant + offset);
  const chrono::year_month_day date(day);
  const chrono::hh_mm_ss clock(instant + offset - day);
  const auto end = std::back_inserter(out);
  fmt::format_to(end, "{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(date.year()),
                 static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                 clock.hours().count(), clock.minutes().count(), clock.seconds().count());
  if (time.nanoseconds != 0) {
    fmt::format_to(end, ".{:0{}}", time.nanoseconds, kFractionDigits);
    out.erase(out.find_last_not_of('0') + 1);
  }
  if (const auto minutes = std::abs(offset.count()); minutes != 0) {
    fmt::format_to(end, "{}{:02}:{:02}", offset.count() < 0 ? '-' : '+', minutes / 60,
                   minutes % 60);
  } else {
    out += 'Z';
  }
  return {};
}

Result<Time> ParseTime(std::string_view text) {
  if (const std::optional<Time> time = Parse(text)) return *time;
  return Fail("parsing {}: not an RFC 3339 date and time", base::Quote(text));
}

}  // namespace codec
