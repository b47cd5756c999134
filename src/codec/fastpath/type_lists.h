// The two lists of basic types from which every fast path follows, by the words that stand for
// them in the names of the routines.

#pragma once

#include <cstdint>
#include <string>

#include "codec/reflect/type_of.h"

namespace codec::word {

using Intf = Any;
using String = std::string;
using Float32 = float;
using Float64 = double;
using codec::Uint;
using Uint8 = uint8_t;
using Uint16 = uint16_t;
using Uint32 = uint32_t;
using Uint64 = uint64_t;
using codec::Int;
using codec::Uintptr;
using Int8 = int8_t;
using Int16 = int16_t;
using Int32 = int32_t;
using Int64 = int64_t;
using Bool = bool;

}  // namespace codec::word

// clang-format off

// Calls X(T) for each type of list element and of map key, but BYTE(T) for the byte: a list of
// those is a byte string, which the core codes itself.
#define CODEC_ELEMENT_TYPES(X, BYTE)                                 \
  X(Intf) X(String) X(Float32) X(Float64)                            \
  X(Uint) BYTE(Uint8) X(Uint16) X(Uint32) X(Uint64) X(Uintptr)       \
  X(Int) X(Int8) X(Int16) X(Int32) X(Int64) X(Bool)

// Calls X(K, V) for each type of map value.
#define CODEC_VALUE_TYPES(X, K)                                                \
  X(K, Intf) X(K, String)                                                      \
  X(K, Uint) X(K, Uint8) X(K, Uint16) X(K, Uint32) X(K, Uint64) X(K, Uintptr)  \
  X(K, Int) X(K, Int8) X(K, Int16) X(K, Int32) X(K, Int64)                     \
  X(K, Float32) X(K, Float64) X(K, Bool)

// clang-format on

// Calls LIST(T) for the 15 list types, and then MAPS(K) for the 16 key types.
#define CODEC_FASTPATH_TYPES(LIST, MAPS) \
  CODEC_ELEMENT_TYPES(LIST, CODEC_SKIP) CODEC_ELEMENT_TYPES(MAPS, MAPS)
#define CODEC_SKIP(T)

// The R methods of a decoder or an encoder, which the table holds: fastpathDecSliceInt64R,
// fastpathEncMapStringBoolR and so on. Each takes its own container type, or a named type over it.
#define CODEC_DECLARE_DECODE_METHODS \
  CODEC_FASTPATH_TYPES(CODEC_DECLARE_LIST_DECODER, CODEC_DECLARE_MAP_DECODERS)
#define CODEC_DECLARE_LIST_DECODER(T) void fastpathDecSlice##T##R(const codecFnInfo& f, Value rv);
#define CODEC_DECLARE_MAP_DECODERS(K) CODEC_VALUE_TYPES(CODEC_DECLARE_MAP_DECODER, K)
#define CODEC_DECLARE_MAP_DECODER(K, V) \
  void fastpathDecMap##K##V##R(const codecFnInfo& f, Value rv);

#define CODEC_DECLARE_ENCODE_METHODS \
  CODEC_FASTPATH_TYPES(CODEC_DECLARE_LIST_ENCODER, CODEC_DECLARE_MAP_ENCODERS)
#define CODEC_DECLARE_LIST_ENCODER(T) void fastpathEncSlice##T##R(const codecFnInfo& f, Value rv);
#define CODEC_DECLARE_MAP_ENCODERS(K) CODEC_VALUE_TYPES(CODEC_DECLARE_MAP_ENCODER, K)
#define CODEC_DECLARE_MAP_ENCODER(K, V) \
  void fastpathEncMap##K##V##R(const codecFnInfo& f, Value rv);
