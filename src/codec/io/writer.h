#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/stream.h"
#include "codec/io/output_block.h"
#include "codec/io/streams.h"
#include "codec/reflect/slice.h"

namespace codec {

// Where a format's driver puts its bytes. Every write goes inline into a window of free room; only
// one that does not fit reaches the writer behind it. A failure of the destination is raised.
class encWriter {
 public:
  encWriter() = default;
  encWriter(const encWriter&) = delete;
  encWriter& operator=(const encWriter&) = delete;
  virtual ~encWriter() = default;

  // Hands everything written so far to the destination.
  virtual void atEndOfEncode() = 0;

  // A point in the output, to tell whether anything has been written since.
  struct Position {
    const uint8_t* next;
    uint64_t spills;
  };
  Position Here() const { return {next_, spills_}; }
  bool WroteSince(Position position) const {
    return next_ != position.next || spills_ != position.spills;
  }

  void writeb(base::ByteView bytes) {
    if (bytes.size() > room()) return Spill(bytes);
    if (bytes.empty()) return;
    // The bytes may come from the storage that is being overwritten.
    std::memmove(Advance(bytes.size()), bytes.data(), bytes.size());
  }

  void writestr(std::string_view text) { writeb(base::AsBytes(text)); }

  // One byte, and two.
  void writen1(uint8_t byte) {
    if (room() == 0) return Spill({&byte, 1});
    *Advance(1) = byte;
  }
  void writen2(uint8_t first, uint8_t second) { WriteNumber(first, second, 1); }

  // `first`, then the low `width` bytes of `number`, 0 to 8 of them, most significant first.
  // Numbers of mixed widths cost no mispredicted branch.
  void WriteNumber(uint8_t first, uint64_t number, size_t width) {
    uint64_t word = std::rotr(number, static_cast<int>(8 * width));
    if (std::endian::native == std::endian::little) word = std::byteswap(word);
    if (room() <= sizeof(word)) return WriteShortWord(first, word, width);
    uint8_t* out = Advance(1 + width);
    *out = first;
    std::memcpy(out + 1, &word, sizeof(word));
  }

 protected:
  // writeb, for more bytes than there is room for.
  virtual void WritePastWindow(base::ByteView bytes) = 0;

  size_t room() const { return end_ - next_; }

  void SetWindow(std::span<uint8_t> window) {
    next_ = window.data();
    end_ = next_ + window.size();
  }

 private:
  // Only such a write moves the window, so it may leave `next_` where it was.
  void Spill(base::ByteView bytes) {
    ++spills_;
    WritePastWindow(bytes);
  }

  uint8_t* Advance(size_t count) {
    next_ += count;
    return next_ - count;
  }

  void WriteShortWord(uint8_t first, uint64_t word, size_t width);

  uint8_t* next_ = nullptr;
  uint8_t* end_ = nullptr;
  uint64_t spills_ = 0;  // Writes that went past the window.
};

// Writes to a byte string, which grows as needed.
class bytesEncAppender final : public encWriter {
 public:
  // Starts at the front of the storage of `out`. `out` itself changes only in atEndOfEncode.
  void reset(Bytes& out);

  void atEndOfEncode() override;

 private:
  static constexpr size_t defEncByteBufSize = 64;

  void WritePastWindow(base::ByteView bytes) override;

  // Between `b_`, whose size is otherwise out of date, and the window.
  void TakeSizeFromWindow() { b_.Recut(b_.capacity() - room()); }
  void OpenWindow() { SetWindow({b_.end(), b_.capacity() - b_.size()}); }

  Bytes b_;
  Bytes* out_ = nullptr;
  std::shared_ptr<OutputBlock> block_;  // The storage of `b_`, once it has outgrown its first.
  bool handed_out_ = false;             // Whether others may refer to `block_`.
};

// Writes to a stream: at once, or through a buffer if `buffer_size` is above 0 and the stream has
// no buffer of that size itself.
class ioEncWriter final : public encWriter {
 public:
  void reset(base::Writer& destination, int64_t buffer_size);

  void atEndOfEncode() override;

 private:
  void WritePastWindow(base::ByteView bytes) override;
  void EmptyBuffer();

  base::Writer* w_ = nullptr;
  ioFlusher* fw_ = nullptr;  // `w_`, if it is to be flushed.
  std::vector<uint8_t> buffer_;
};

}  // namespace codec
