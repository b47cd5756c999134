// The texts of JSON's numbers. Failures are raised.

#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/error.h"
#include "codec/decode/driver.h"

namespace codec {

// Holds the text of any number.
using NumberScratch = std::array<char, 64>;

// The text lies in `scratch`. A float always has a point or an exponent, and the fewest digits
// that read back as the same value; JSON has no text for NaN and the infinities.
std::string_view NumberText(int64_t value, NumberScratch& scratch);
std::string_view NumberText(uint64_t value, NumberScratch& scratch);
std::string_view NumberText(double value, NumberScratch& scratch);

// These also take a whole number in the notation of floats, such as 1.5e1, by the exact value of
// its digits: a fraction fails, however small.
int64_t SignedFromText(std::string_view text);
uint64_t UnsignedFromText(std::string_view text);

// Whether `text`, a finite number that ParseFloat takes, has the value that NumberText writes for
// `number`: "1e2" and "18446744073709551616" have that of their double, "1e-400" has not.
bool SameDecimal(std::string_view text, double number);

// Stores `text` as an integer if it is written as one and fits, and else as a float.
[[nodiscard]] Result<void> nakedNum(std::string_view text, bool prefer_float, bool prefer_signed,
                                    decNaked& naked);

}  // namespace codec
