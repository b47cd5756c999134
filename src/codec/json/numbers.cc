#include "codec/json/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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
  // Digits that a point or an exponent follows may still make a small number, as 1000e-3 does.
  parsed.overflow = outcome.ec == std::errc::result_out_of_range && outcome.ptr == end;
  parsed.badSyntax = !parsed.overflow && (text.empty() || outcome.ptr != end);
  return parsed;
}

// A decimal as 0.`digits` times 10 to the power `point`, the digits without zeros at either end.
// Zero has neither digits nor point.
struct Decimal {
  std::string digits;
  int64_t point = 0;

  bool IsWhole() const { return point >= std::ssize(digits); }
  bool operator==(const Decimal&) const = default;
};

// An exponent beyond this is taken for it. No text has the digits to make up the difference, and a
// Decimal's point cannot overflow.
constexpr int64_t kFarExponent = int64_t{1} << 60;

// Of a number that IsFloatText takes, but none of the words for infinity and NaN.
Decimal DecimalOf(std::string_view text) {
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
  if (outcome.ec == std::errc::result_out_of_range) {
    exponent = exponent_text.starts_with('-') ? -kFarExponent : kFarExponent;
  }
  decimal.point += std::clamp(exponent, -kFarExponent, kFarExponent);
  return decimal;
}

// The value of a whole decimal, if it fits in 64 bits.
std::optional<uint64_t> Uint64Of(const Decimal& whole) {
  if (whole.digits.empty()) return 0;
  // More digits than the largest value has; this also keeps the padding below short.
  if (whole.point > std::numeric_limits<uint64_t>::digits10 + 1) return std::nullopt;
  std::string digits = whole.digits;
  digits.resize(whole.point, '0');
  uint64_t value = 0;
  const auto outcome = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (outcome.ec != std::errc()) return std::nullopt;
  return value;
}

// Whole numbers in the notation of floats, such as 1e3 and 10.0. Their digits decide: a double
// would take 9007199254740993.0 and 0.99999999999999999999 for other whole numbers.
uint64_t decUint64ViaFloat(std::string_view text) {
  if (!IsFloatText(text)) errorf("invalid syntax for integer: {}", text);
  std::optional<uint64_t> whole;
  // Of the texts that IsFloatText takes, only the words for infinity and NaN have no digit.
  if (text.find_first_of("0123456789") == std::string_view::npos) {
    if (std::isnan(ValueOrRaise(ParseFloat(text)))) errorf("invalid syntax for integer: {}", text);
  } else {
    const Decimal decimal = DecimalOf(text);
    if (!decimal.IsWhole()) errorf("fractional part found parsing integer: {}", text);
    whole = Uint64Of(decimal);
  }
  if (!whole) errorf("overflow parsing integer: {}", text);
  // Only a doubled minus sign gives a negative number, which the caller reports as an overflow.
  return text.starts_with('-') && *whole != 0 ? std::numeric_limits<uint64_t>::max() : *whole;
}

template <typename... Arguments>
std::string_view ToChars(NumberScratch& scratch, Arguments... arguments) {
  return {scratch.data(),
          std::to_chars(scratch.data(), scratch.data() + scratch.size(), arguments...).ptr};
}

}  // namespace

bool SameDecimal(std::string_view text, double number) {
  NumberScratch scratch;
  return DecimalOf(text) == DecimalOf(NumberText(number, scratch));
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
