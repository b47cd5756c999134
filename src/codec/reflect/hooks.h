// The member functions by which a type takes part in its own coding. A type only has to declare
// them; the codec finds them by the concepts below.

#pragma once

#include <concepts>
#include <utility>

#include "base/bytes.h"
#include "base/error.h"
#include "codec/reflect/slice.h"
#include "codec/reflect/unknown_fields.h"

namespace codec {

class Decoder;
class Encoder;

// Writes and reads itself as exactly one value, with MustEncode and MustDecode. Writing none gives
// nil.
template <typename T>
concept Selfer = requires(T& value, Encoder& encoder, Decoder& decoder) {
  { std::as_const(value).CodecEncodeSelf(encoder) } -> std::same_as<void>;
  { value.CodecDecodeSelf(decoder) } -> std::same_as<void>;
};

// The marshalers count only with both directions. A null result is written as nil, and the bytes
// given for reading are valid only during the call.

// Has a binary form, which binary formats write as a byte string.
template <typename T>
concept BinaryMarshaler = requires(T& value, base::ByteView bytes) {
  { std::as_const(value).MarshalBinary() } -> std::same_as<Result<Bytes>>;
  { value.UnmarshalBinary(bytes) } -> std::same_as<Result<void>>;
};

// Has a text form, which text formats write as a string.
template <typename T>
concept TextMarshaler = requires(T& value, base::ByteView bytes) {
  { std::as_const(value).MarshalText() } -> std::same_as<Result<Bytes>>;
  { value.UnmarshalText(bytes) } -> std::same_as<Result<void>>;
};

// Has its own JSON text, which JSON prefers to the text form and writes as it is; none, or only
// blanks, is null.
template <typename T>
concept jsonMarshaler = requires(T& value, base::ByteView bytes) {
  { std::as_const(value).MarshalJSON() } -> std::same_as<Result<Bytes>>;
  { value.UnmarshalJSON(bytes) } -> std::same_as<Result<void>>;
};

// A record that knows when "omitempty" should leave it out.
template <typename T>
concept isZeroer = requires(const T& value) {
  { value.IsZero() } -> std::same_as<bool>;
};

// A list that is written as a map of alternating keys and values. The function is only a mark.
template <typename T>
concept MapBySlice = requires(T& value) { value.MapBySlice(); };

// A record that keeps the entries for which it has no field.
template <typename T>
concept UnknownFieldHandler = requires(T& value, UnknownFieldSet set) {
  { std::as_const(value).CodecGetUnknownFields() } -> std::convertible_to<UnknownFieldSet>;
  value.CodecSetUnknownFields(std::move(set));
};

// The hooks of one type, for objects known by their address. Null where the type lacks one.
struct Hooks {
  struct Marshaler {
    Result<Bytes> (*marshal)(const void* object) = nullptr;
    Result<void> (*unmarshal)(void* object, base::ByteView bytes) = nullptr;
  };

  void (*encode_self)(const void* object, Encoder& encoder) = nullptr;
  void (*decode_self)(void* object, Decoder& decoder) = nullptr;
  Marshaler binary;
  Marshaler text;
  Marshaler json;
  bool (*is_zero)(const void* object) = nullptr;
  UnknownFieldSet (*get_unknown_fields)(const void* object) = nullptr;
  void (*set_unknown_fields)(void* object, UnknownFieldSet set) = nullptr;
  bool map_by_slice = false;
};

namespace internal {

// The object at an address that is known to hold a T.
template <typename T>
T& At(void* address) {
  return *static_cast<T*>(address);
}

template <typename T>
const T& At(const void* address) {
  return *static_cast<const T*>(address);
}

template <typename T>
consteval Hooks FindHooks() {
  Hooks hooks;
  if constexpr (Selfer<T>) {
    hooks.encode_self = [](const void* p, Encoder& e) { At<T>(p).CodecEncodeSelf(e); };
    hooks.decode_self = [](void* p, Decoder& d) { At<T>(p).CodecDecodeSelf(d); };
  }
  if constexpr (BinaryMarshaler<T>) {
    hooks.binary = {[](const void* p) { return At<T>(p).MarshalBinary(); },
                    [](void* p, base::ByteView in) { return At<T>(p).UnmarshalBinary(in); }};
  }
  if constexpr (TextMarshaler<T>) {
    hooks.text = {[](const void* p) { return At<T>(p).MarshalText(); },
                  [](void* p, base::ByteView in) { return At<T>(p).UnmarshalText(in); }};
  }
  if constexpr (jsonMarshaler<T>) {
    hooks.json = {[](const void* p) { return At<T>(p).MarshalJSON(); },
                  [](void* p, base::ByteView in) { return At<T>(p).UnmarshalJSON(in); }};
  }
  if constexpr (isZeroer<T>) hooks.is_zero = [](const void* p) { return At<T>(p).IsZero(); };
  if constexpr (UnknownFieldHandler<T>) {
    hooks.get_unknown_fields = [](const void* p) -> UnknownFieldSet {
      return At<T>(p).CodecGetUnknownFields();
    };
    hooks.set_unknown_fields = [](void* p, UnknownFieldSet set) {
      At<T>(p).CodecSetUnknownFields(std::move(set));
    };
  }
  hooks.map_by_slice = MapBySlice<T>;
  return hooks;
}

inline constexpr Hooks kNoHooks;

template <typename T>
inline constexpr Hooks kHooks = FindHooks<T>();

}  // namespace internal
}  // namespace codec
