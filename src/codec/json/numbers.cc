#include "codec/json/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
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

template <typename... Arguments>
std::string_view ToChars(NumberScratch& scratch, Arguments... arguments) {
  return {scratch.data(),
          std::to_chars(scratch.data(), scratch.data() + scratch.size(), arguments...).ptr};
}

}  // namespace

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
  if (parsed.badSyntax) parsed.n = decUint64ViaFloat(text.substr(parsed.neg ? 1 : 0));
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
