#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/stream.h"
#include "codec/io/reader.h"
#include "codec/io/streams.h"

namespace codec {

inline constexpr base::ErrorValue errDecUnreadByteNothingToRead{
    "cannot unread - nothing has been read"};
inline constexpr base::ErrorValue errDecUnreadByteLastByteNotRead{
    "cannot unread - last byte has not been read"};

// What the two readers of a stream share. For both, an input that ends inside a read raises
// base::ErrEOF, and a failure of the source is raised as it is.
class StreamReader : public decReader {
 protected:
  void Restart(base::Reader& source, int64_t max_init_len);

  // One read of the source; 0 at its end.
  virtual size_t ReadSource(std::span<uint8_t> out) { return ValueOrRaise(source().Read(out)); }
  base::Reader& source() const { return *source_; }

  // Moves what is available to the front of `out`, and returns the rest of `out`.
  std::span<uint8_t> TakeInto(std::span<uint8_t> out);

  // Fills `out`, which is not empty, straight from the source. The window must be used up.
  void decReadFull(std::span<uint8_t> out);

  // Makes `byte` the whole window.
  void Hold(uint8_t byte);

 private:
  // Reads up to this long never allocate.
  static constexpr size_t kScratchSize = 56;

  base::ByteView ReadPastWindow(size_t count) override;

  base::Reader* source_ = nullptr;
  int64_t max_init_len_ = 0;
  uint8_t held_ = 0;
  Bytes scratch_;
};

// Takes from its source only the bytes that are asked for.
class ioDecReader final : public StreamReader {
 public:
  void reset(base::Reader& source, int64_t max_init_len);

  void unreadn1() override;

 private:
  bool Refill() override;
  void FillPastWindow(std::span<uint8_t> out) override { decReadFull(TakeInto(out)); }

  ByteScanner* scanner_ = nullptr;  // The source, if it is one.
};

// Reads its source ahead, one read at a time, into a buffer; longer requests go past the buffer.
// Once the source has failed or ended, it is not asked again and every read repeats that outcome.
class bufioDecReader final : public StreamReader {
 public:
  void reset(base::Reader& source, int64_t max_init_len, size_t buffer_size);

  void unreadn1() override;

 private:
  bool Refill() override;
  void FillPastWindow(std::span<uint8_t> out) override;
  size_t ReadSource(std::span<uint8_t> out) override;

  std::vector<uint8_t> buf_;
  std::optional<Error> err_;
};

}  // namespace codec
