// How the core finds the fast paths.

#pragma once

#include <array>
#include <cstddef>

#include "codec/function_cache.h"

namespace codec {

// A container type and its R methods.
struct fastpathE {
  const Type* rt;
  EncodeFn encfn;
  DecodeFn decfn;
};

// The 15 list types and the 256 map types, sorted by the address of their descriptor.
class fastpathA : public std::array<fastpathE, 271> {
 public:
  // The position of the entry for exactly that type, or -1.
  int index(const Type* rtid) const;

  // That entry, or null.
  const fastpathE* Find(const Type* rtid) const;
};

// Any thread may read it.
const fastpathA& fastpathAV();

// The dispatchers. Each does its work and returns true if `iv` is exactly of a type in the table,
// and otherwise touches nothing. A list that cannot be set keeps its length; setting to zero needs
// a value that can be set, and also takes a byte string.
bool fastpathEncodeTypeSwitch(Value iv, EncoderImpl& e);
bool fastpathDecodeTypeSwitch(Value iv, DecoderImpl& d);
bool fastpathDecodeSetZeroTypeSwitch(Value iv);

}  // namespace codec
