#pragma once

#include "codec/reflect/type_of.h"

namespace codec {

class DecoderImpl;

// The container to use after decoding, and whether it differs from the one that was passed in.
template <typename Container>
struct Decoded {
  Container value;
  bool changed = false;
};

// The routines that each code one container type without looking at a descriptor.
struct fastpathT {
  static Decoded<Bytes> DecSliceUint8V(Bytes v, bool canChange, DecoderImpl& d);
};

}  // namespace codec
