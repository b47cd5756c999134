/*
 * Parses numbers with from_chars, which ignores the locale and skips no blanks. The parsers drop a
 * leading plus, and Checked turns the outcome into the number or a failure that quotes the text as
 * given. IsFloatText makes the same scan as ParseFloat but keeps only the verdict.
 */
#include "codec/number_text.h"

#include <absl/strings/charconv.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <system_error>

#include "base/text.h"

namespace codec {
namespace {

// from_chars takes only the minus sign.
std::string_view WithoutPlus(std::string_view text) {
  // The plus of "+-5" stays, so that from_chars refuses the text and does not read it as -5.
  return text.starts_with('+') && !text.starts_with("+-") ? text.substr(1) : text;
}

auto InvalidSyntax(std::string_view text) {
  return Fail("parsing {}: invalid syntax", base::Quote(text));
}

template <typename Number, typename Outcome>
Result<Number> Checked(Number number, Outcome outcome, std::string_view text) {
  // Syntax is judged before range, so a number too large for its type is still invalid syntax if
  // other text follows it.
  if (outcome.ptr != std::to_address(text.end()) || outcome.ec == std::errc::invalid_argument) {
    return InvalidSyntax(text);
  }
  if (outcome.ec != std::errc()) return Fail("parsing {}: value out of range", base::Quote(text));
  return number;
}

// absl's from_chars, which unlike the standard one shows by its result which end of the range was
// left, but for decimal texts only: it would also take "0x10" and "nan(abc)".
absl::from_chars_result FromChars(std::string_view text, double& number) {
  const auto foreign = [](char c) { return c == 'x' || c == 'X' || c == '('; };
  if (std::ranges::any_of(text, foreign)) {
    return {std::to_address(text.begin()), std::errc::invalid_argument};
  }
  const std::string_view digits = WithoutPlus(text);
  return absl::from_chars(digits.data(), digits.data() + digits.size(), number);
}

template <typename Integer>
Result<Integer> ParseInteger(std::string_view text) {
  const std::string_view digits = WithoutPlus(text);
  Integer number = 0;
  const auto outcome = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return Checked(number, outcome, text);
}

}  // namespace

Result<int64_t> ParseInt(std::string_view text) { return ParseInteger<int64_t>(text); }

// "-1" is invalid syntax here, because from_chars takes a minus only for signed types.
Result<uint64_t> ParseUint(std::string_view text) { return ParseInteger<uint64_t>(text); }

Result<double> ParseFloat(std::string_view text) {
  double number = 0;
  auto outcome = FromChars(text, number);
  // At the lower end the result is tiny or 0, so "1e-400" passes, while "1e400" leaves a huge one
  // and keeps its error.
  if (outcome.ec == std::errc::result_out_of_range && std::abs(number) < 1) outcome.ec = {};
  return Checked(number, outcome, text);
}

bool IsFloatText(std::string_view text) {
  double number = 0;
  const auto outcome = FromChars(text, number);
  // "1e400" counts as a number too. An empty text is at its end at once, so there the error code
  // has to refuse it.
  return outcome.ptr == std::to_address(text.end()) && outcome.ec != std::errc::invalid_argument;
}

}  // namespace codec
