// What a source or a destination may offer beyond base::Reader and base::Writer.

#pragma once

#include <cstddef>
#include <cstdint>

#include "base/error.h"
#include "base/stream.h"

namespace codec {

// A source that can take a byte back. A decoder without a buffer then leaves it exactly behind the
// last value, even where it had to look one byte ahead, as after a JSON number.
class ByteScanner : public base::Reader {
 public:
  // Fails with base::ErrEOF at the end of the input.
  [[nodiscard]] virtual Result<uint8_t> ReadByte() = 0;
  [[nodiscard]] virtual Result<void> UnreadByte() = 0;
};

// A destination that holds bytes back. An encoder that writes straight to it flushes it after every
// value, and puts no buffer of its own in front of one that is large enough.
class ioFlusher : public base::Writer {
 public:
  [[nodiscard]] virtual Result<void> Flush() = 0;
  virtual size_t BufferSize() const = 0;
};

}  // namespace codec
