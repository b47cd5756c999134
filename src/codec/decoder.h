#pragma once

#include <concepts>
#include <cstddef>
#include <memory>

#include "base/bytes.h"
#include "base/error.h"
#include "base/stream.h"
#include "codec/handle.h"
#include "codec/reflect/type_of.h"

namespace codec {

// What can be decoded into: as a rule a pointer. A Slice, a Map or a Queue may also be passed
// itself, and is then filled but never resized or replaced. An Any or a Value stands for what it
// holds. An array would be a copy, so it needs a pointer.
template <typename T>
concept DecodeTarget = Codable<T> && internal::KindOf<T>() != Kind::kArray;

// Reads one value after another from one input. It is used by one thread at a time, and its handle
// and its input must outlive it. Nothing that it stores refers to the input.
class Decoder {
 public:
  // Fails with "Decoder not initialized" until it is given an input.
  explicit Decoder(const Handle& handle);
  Decoder(Decoder&&) noexcept;
  Decoder& operator=(Decoder&&) noexcept;
  ~Decoder();

  // Start on a new input and forget an earlier failure. A null Bytes changes nothing.
  void Reset(base::Reader& reader);
  void ResetBytes(base::ByteView bytes);
  void ResetBytes(const Bytes& bytes);

  // Decodes the next value into what `target` already holds; a nil makes it the zero value.
  //
  // An input that ends before or inside a value gives base::ErrEOF or base::ErrUnexpectedEOF. Every
  // other failure, a missing JSON separator included, reads like "msgpack decode error [pos 5]:
  // ...". The target keeps what was stored until then, and later calls fail too.
  template <DecodeTarget T>
  [[nodiscard]] Result<void> Decode(T target) {
    return DecodeHeld(Held(target));
  }

  // The same, but throws a Failure and does not remember it. This is the one for a Selfer.
  template <DecodeTarget T>
  void MustDecode(T target) {
    MustDecodeHeld(Held(target));
  }

  // How many bytes of the current input have been consumed.
  size_t NumBytesRead() const;

 private:
  template <typename T>
  static Value Held(T& target) {
    return {TypeOf<T>(), static_cast<const void*>(&target), Value::Access::kHeld};
  }

  Result<void> DecodeHeld(Value target);
  void MustDecodeHeld(Value target);

  std::unique_ptr<DecoderImpl> impl_;
};

Decoder NewDecoder(base::Reader& reader, const Handle& handle);
Decoder NewDecoderBytes(base::ByteView bytes, const Handle& handle);
Decoder NewDecoderBytes(const Bytes& bytes, const Handle& handle);

}  // namespace codec
