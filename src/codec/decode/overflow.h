#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "codec/failure.h"

// The range checks of decoded numbers. The plain functions say whether a value overflows; those
// that end in V return it, or raise. A size of 0 bits, or of 64 and more, lets everything pass.
namespace codec::checkOverflow {

// The infinities and NaN fit.
inline bool Float32(double value) {
  return std::isfinite(value) && std::abs(value) > std::numeric_limits<float>::max();
}

constexpr bool Uint(uint64_t value, size_t bits) {
  return bits > 0 && bits < 64 && value >> bits != 0;
}

constexpr bool Int(int64_t value, size_t bits) {
  return bits > 0 && bits < 64 && (value < 0 ? ~value : value) >> (bits - 1) != 0;
}

inline float Float32V(double value) {
  if (Float32(value)) errorf("float32 overflow: {}", value);
  return static_cast<float>(value);
}

inline uint64_t UintV(uint64_t value, size_t bits) {
  if (Uint(value, bits)) errorf("uint64 overflow: {}", value);
  return value;
}

inline int64_t IntV(int64_t value, size_t bits) {
  if (Int(value, bits)) errorf("int64 overflow: {}", value);
  return value;
}

// An unsigned value as a signed one.
inline int64_t SignedV(uint64_t value) {
  if (Uint(value, 63)) errorf("int64 overflow: {}", value);
  return static_cast<int64_t>(value);
}

}  // namespace codec::checkOverflow
