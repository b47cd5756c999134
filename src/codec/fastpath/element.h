// How the fast paths read and write one element, key or value of each basic type.

#pragma once

#include <climits>
#include <cstddef>
#include <string>

#include "codec/decode/decoder_impl.h"
#include "codec/decode/overflow.h"
#include "codec/encode/encoder_impl.h"

namespace codec {

// kSize is what an element counts for in the first length of a container. It is the same on every
// system, whatever the type takes there.
template <typename T>
struct Element;

template <>
struct Element<Any> {
  static constexpr size_t kSize = 16;
  static Any Read(DecoderImpl& d) {
    Any value;
    d.decode(ValueOf(value));
    return value;
  }
  static void Write(EncoderImpl& e, const Any& value) { e.encode(value.Held()); }
};

template <>
struct Element<std::string> {
  static constexpr size_t kSize = 16;
  static std::string Read(DecoderImpl& d) { return d.driver().DecodeString(); }
  static void Write(EncoderImpl& e, const std::string& value) {
    e.driver().EncodeString(cUTF8, value);
  }
};

template <>
struct Element<float> {
  static constexpr size_t kSize = 4;
  static float Read(DecoderImpl& d) { return checkOverflow::Float32V(d.driver().DecodeFloat64()); }
  static void Write(EncoderImpl& e, float value) { e.driver().EncodeFloat32(value); }
};

template <>
struct Element<double> {
  static constexpr size_t kSize = 8;
  static double Read(DecoderImpl& d) { return d.driver().DecodeFloat64(); }
  static void Write(EncoderImpl& e, double value) { e.driver().EncodeFloat64(value); }
};

template <typename T>
  requires(IsUnsigned(internal::KindOf<T>()))
struct Element<T> {
  static constexpr size_t kSize = sizeof(T);
  static T Read(DecoderImpl& d) {
    return static_cast<T>(checkOverflow::UintV(d.driver().DecodeUint64(), CHAR_BIT * kSize));
  }
  static void Write(EncoderImpl& e, T value) {
    e.driver().EncodeUint(static_cast<uint64_t>(value));
  }
};

template <typename T>
  requires(IsSigned(internal::KindOf<T>()))
struct Element<T> {
  static constexpr size_t kSize = sizeof(T);
  static T Read(DecoderImpl& d) {
    return static_cast<T>(checkOverflow::IntV(d.driver().DecodeInt64(), CHAR_BIT * kSize));
  }
  static void Write(EncoderImpl& e, T value) { e.driver().EncodeInt(static_cast<int64_t>(value)); }
};

template <>
struct Element<bool> {
  static constexpr size_t kSize = 1;
  static bool Read(DecoderImpl& d) { return d.driver().DecodeBool(); }
  static void Write(EncoderImpl& e, bool value) { e.driver().EncodeBool(value); }
};

}  // namespace codec
