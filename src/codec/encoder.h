#pragma once

#include <memory>

#include "base/error.h"
#include "base/stream.h"
#include "codec/handle.h"
#include "codec/reflect/type_of.h"

namespace codec {

// Writes one value after another to one output. It is used by one thread at a time, and its handle
// and its output must outlive it.
class Encoder {
 public:
  // Fails with "Encoder not initialized" until it is given an output.
  explicit Encoder(const Handle& handle);
  Encoder(Encoder&&) noexcept;
  Encoder& operator=(Encoder&&) noexcept;
  ~Encoder();

  // Start on a new output and forget an earlier failure. The values replace what `*out` holds, and
  // may overwrite all of its storage. A null pointer changes nothing.
  void Reset(base::Writer& writer);
  void ResetBytes(Bytes* out);

  // Appends `value`, and flushes the stream or updates the byte string.
  //
  // A failure reads like "msgpack encode error: ...", except for a stream's base::ErrEOF and
  // base::ErrUnexpectedEOF. A stream may have received part of the value, and later calls fail too.
  template <Codable T>
  [[nodiscard]] Result<void> Encode(const T& value) {
    return EncodeValue(ValueOf(value));
  }

  // The same, but throws a Failure and does not remember it. This is the one for a Selfer.
  template <Codable T>
  void MustEncode(const T& value) {
    MustEncodeValue(ValueOf(value));
  }

 private:
  friend class EncoderImpl;

  Result<void> EncodeValue(Value value);
  void MustEncodeValue(Value value);

  std::unique_ptr<EncoderImpl> impl_;
};

Encoder NewEncoderBytes(Bytes* out, const Handle& handle);

}  // namespace codec
