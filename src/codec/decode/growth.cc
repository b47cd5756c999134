/*
 * Computes, with no state of its own, how much room a container gets at the start and at each
 * growth step.
 */
#include "codec/decode/growth.h"

#include <algorithm>

#include "codec/io/reader.h"

namespace codec {
namespace {

// The growth factor, in quarters.
size_t Quarters(size_t capacity, size_t unit) {
  if (unit >= 16) return capacity <= 1024 ? 8 : 5;
  const size_t large = 16 / std::max<size_t>(unit, 1) * 1024;
  if (capacity <= large / 4) return 8;
  if (capacity <= large / 2) return 7;
  return capacity <= large ? 6 : 5;
}

}  // namespace

size_t decInferLen(int64_t count, int64_t max_init_len, size_t unit) {
  if (count <= 0) return 0;
  if (unit == 0) return count;
  if (max_init_len > 0) return std::min(count, max_init_len);
  // Elements above 64 bytes are counted as 64, so the first room for them can exceed
  // kDefaultInitBytes.
  return std::min<size_t>(count, kDefaultInitBytes / std::min<size_t>(unit, 64));
}

size_t growCap(size_t capacity, size_t unit, size_t wanted) {
  // With capacity 8 and one more wanted, 8 quarters give 16 + 1 = 17, which rounds up to 32.
  const size_t grown = Quarters(capacity, unit) * capacity / 4 + wanted;
  const size_t step = grown <= 64 ? 16 : 64;
  return (grown + step - 1) / step * step;
}

size_t NextCapacity(size_t capacity, size_t factor, int64_t count) {
  const size_t grown = std::max(factor * capacity, decDefSliceCap);
  return count < 0 ? grown : std::min<size_t>(grown, count);
}

}  // namespace codec
