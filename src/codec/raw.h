#pragma once

#include <cstdint>
#include <tuple>

#include "codec/reflect/type_of.h"

namespace codec {

// One value in its encoded form. Decoding captures it; encoding copies it, under the option Raw.
struct Raw : Bytes {
  using Bytes::Bytes;
};

// An extension value whose tag has no registered type. MessagePack uses the tag and the data, JSON
// only the value.
struct RawExt {
  uint64_t Tag = 0;
  Bytes Data;
  Any Value;

  static constexpr auto CodecFields() {
    return std::tuple(Field<&RawExt::Tag>("Tag"), Field<&RawExt::Data>("Data"),
                      Field<&RawExt::Value>("Value"));
  }
};

}  // namespace codec
