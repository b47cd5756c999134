#include "codec/json/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "codec/failure.h"
#include "codec/number_text.h"

namespace codec {
namespace {

struct ParsedInteger {
  uint64_t n = 0;  // The magnitude.
  bool neg = false;
  bool badSyntax = false;
  bool overflow = false;

  bool FitsSigned() const { return n <= uint64_t{std::numeric_limits<int64_t>::max()} + neg; }
  int64_t Signed() const { return static_cast<int64_t>(neg ? 0 - n : n); }
};

ParsedInteger jsonParseInteger(std::string_view text) {
  ParsedInteger parsed{.neg = text.starts_with('-')};
  if (parsed.neg || text.starts_with('+')) text.remove_prefix(1);
  const char* end = std::to_address(text.end());
  const auto outcome = std::from_chars(std::to_address(text.begin()), end, parsed.n);
  parsed.overflow = outcome.ec == std::errc::result_out_of_range;
  parsed.badSyntax = !parsed.overflow && (text.empty() || outcome.ptr != end);
  return parsed;
}

uint64_t decUint64ViaFloat(std::string_view text) {
  const Result<double> number = ParseFloat(text);
  if (!number || std::isnan(*number)) errorf("invalid syntax for integer: {}", text);
  if (*number > std::trunc(*number)) errorf("fractional part found parsing integer: {}", text);
  if (*number >= 0x1p64) errorf("overflow parsing integer: {}", text);
  // Only a doubled minus sign gives a negative number, which the caller reports as an overflow.
  return *number < 0 ? std::numeric_limits<uint64_t>::max() : static_cast<uint64_t>(*number);
}

// A decimal as 0.`digits` times 10 to the power `point`, the digits without zeros at either end.
// Zero has neither digits nor point.
struct Decimal {
  std::string digits;
  int64_t point = 0;

  bool operator==(const Decimal&) const = default;
};

// Far beyond the exponents of doubles, and far from overflowing a Decimal's point.
constexpr int64_t kFarExponent = 100'000;

// Of a finite number that ParseFloat takes; none if its exponent lies beyond those of doubles.
std::optional<Decimal> DecimalOf(std::string_view text) {
  if (text.starts_with('-') || text.starts_with('+')) text.remove_prefix(1);
  const size_t e = std::min(text.find_first_of("eE"), text.size());
  Decimal decimal;
  bool after_point = false;
  for (const char c : text.substr(0, e)) {
    if (c == '.') {
      after_point = true;
    } else if (c != '0' || !decimal.digits.empty()) {
      decimal.digits += c;
      decimal.point += after_point ? 0 : 1;
    } else if (after_point) {
      --decimal.point;
    }
  }
  const size_t last = decimal.digits.find_last_not_of('0');
  if (last == std::string::npos) return Decimal();
  decimal.digits.resize(last + 1);
  if (e == text.size()) return decimal;

  std::string_view exponent_text = text.substr(e + 1);
  if (exponent_text.starts_with('+')) exponent_text.remove_prefix(1);
  int64_t exponent = 0;
  const auto outcome = std::from_chars(std::to_address(exponent_text.begin()),
                                       std::to_address(exponent_text.end()), exponent);
  if (outcome.ec != std::errc() || std::abs(exponent) > kFarExponent) return std::nullopt;
  decimal.point += exponent;
  return decimal;
}

template <typename... Arguments>
std::string_view ToChars(NumberScratch& scratch, Arguments... arguments) {
  return {scratch.data(),
          std::to_chars(scratch.data(), scratch.data() + scratch.size(), arguments...).ptr};
}

}  // namespace

bool SameDecimal(std::string_view text, double number) {
  NumberScratch scratch;
  const std::optional<Decimal> read = DecimalOf(text);
  return read && read == DecimalOf(NumberText(number, scratch));
}

std::string_view NumberText(int64_t value, NumberScratch& scratch) {
  return ToChars(scratch, value);
}

std::string_view NumberText(uint64_t value, NumberScratch& scratch) {
  return ToChars(scratch, value);
}

std::string_view NumberText(double value, NumberScratch& scratch) {
  if (!std::isfinite(value)) errorf("unsupported float value: {}", value);
  const double magnitude = std::abs(value);
  if (magnitude != 0 && (magnitude < 1e-6 || magnitude >= 1e21)) {
    return ToChars(scratch, value, std::chars_format::scientific);
  }
  if (magnitude == std::trunc(magnitude)) {
    return ToChars(scratch, value, std::chars_format::fixed, 1);
  }
  return ToChars(scratch, value, std::chars_format::fixed);
}

int64_t SignedFromText(std::string_view text) {
  ParsedInteger parsed = jsonParseInteger(text);
  if (parsed.badSyntax) {
    // The float route reads what follows the minus, and would take the plus of "-+5" for its own.
    if (parsed.neg && text.substr(1).starts_with('+')) {
      errorf("invalid syntax for integer: {}", text);
    }
    parsed.n = decUint64ViaFloat(text.substr(parsed.neg ? 1 : 0));
  }
  if (parsed.overflow || !parsed.FitsSigned()) errorf("overflow parsing integer: {}", text);
  return parsed.Signed();
}

uint64_t UnsignedFromText(std::string_view text) {
  const ParsedInteger parsed = jsonParseInteger(text);
  if (parsed.overflow) errorf("overflow parsing unsigned integer: {}", text);
  if (parsed.neg) errorf("minus found parsing unsigned integer: {}", text);
  return parsed.badSyntax ? decUint64ViaFloat(text) : parsed.n;
}

Result<void> nakedNum(std::string_view text, bool prefer_float, bool prefer_signed,
                      decNaked& naked) {
  const ParsedInteger parsed = jsonParseInteger(text);
  const bool integer = !prefer_float && !parsed.badSyntax && !parsed.overflow;
  if (integer && !parsed.neg && !prefer_signed) {
    naked.v = valueTypeUint;
    naked.u = parsed.n;
  } else if (integer && parsed.FitsSigned()) {
    naked.v = valueTypeInt;
    naked.i = parsed.Signed();
  } else {
    naked.v = valueTypeFloat;
    ASSIGN_OR_RETURN(naked.f, ParseFloat(text));
    // A key such as "inf" is a text: as a number it could not be written again.
    if (!std::isfinite(naked.f)) return Fail("not a finite number");
  }
  return {};
}

}  // namespace codec
