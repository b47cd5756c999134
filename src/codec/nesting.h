#pragma once

#include <cstdint>

#include "codec/failure.h"

namespace codec {

// How deeply values may nest, whatever the options say. That bounds the stack at about 1.5 MiB in
// an optimised build. The encoder allows more, because it also visits the empty fields at the
// bottom of what was decoded.
inline constexpr int64_t kMaxDecodeNesting = 2000;
inline constexpr int64_t kMaxEncodeNesting = 2500;

inline constexpr base::ErrorValue errMaxDepthExceeded{"max depth exceeded"};

// Holds one level of a nesting budget while it lives. Raises if none is left.
class [[nodiscard]] NestingLevel {
 public:
  explicit NestingLevel(int64_t& remaining) : remaining_(remaining) {
    if (remaining_ <= 0) errorv(errMaxDepthExceeded);
    --remaining_;
  }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;
  ~NestingLevel() { ++remaining_; }

 private:
  int64_t& remaining_;
};

}  // namespace codec
