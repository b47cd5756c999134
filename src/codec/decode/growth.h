// How much room a container gets while it is decoded.

#pragma once

#include <cstddef>
#include <cstdint>

namespace codec {

// The first length of a list whose count is not announced.
inline constexpr size_t decDefSliceCap = 8;

// How many of `count` announced elements, of `unit` bytes each, get room before they arrive.
size_t decInferLen(int64_t count, int64_t max_init_len, size_t unit);

// The capacity after `capacity`, for `wanted` more elements of `unit` bytes. Small lists double,
// large ones grow by a quarter.
size_t growCap(size_t capacity, size_t unit, size_t wanted);

// The capacity for a fast path's container that is full: `factor` times as much, but no more than
// an announced `count`. A count, which may be forged, thus never raises it.
size_t NextCapacity(size_t capacity, size_t factor, int64_t count);

// Each step rebuilds a map's index, so it takes long ones while they can waste little.
constexpr size_t MapGrowthFactor(size_t size) { return size < 16'384 ? 12 : 2; }

}  // namespace codec
