#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/error.h"
#include "base/stream.h"
#include "codec/failure.h"
#include "codec/reflect/slice.h"

namespace codec {

inline constexpr base::ErrorValue errBytesDecReaderCannotUnread{"cannot unread last byte read"};

// A set of byte values.
class bitset256 {
 public:
  explicit constexpr bitset256(std::string_view members) {
    for (const char member : members) members_[static_cast<uint8_t>(member)] = true;
  }

  constexpr bool isset(uint8_t byte) const { return members_[byte]; }

 private:
  std::array<bool, 256> members_{};
};

// Where a format's driver takes its bytes from. Every read is served inline from a window on the
// input; only one that runs past the window reaches the reader behind it.
//
// A read that the input cannot satisfy raises. A returned view is valid until the next read.
class decReader {
 public:
  decReader() = default;
  decReader(const decReader&) = delete;
  decReader& operator=(const decReader&) = delete;
  virtual ~decReader() = default;

  // How many bytes have been consumed.
  size_t numread() const { return before_window_ + (next_ - begin_); }

  // How many bytes are at hand without asking the source.
  size_t available() const { return end_ - next_; }

  // One byte.
  uint8_t readn1() {
    if (next_ == end_ && !Refill()) errorv(base::ErrEOF);
    return *next_++;
  }

  // Gives the last byte back. At most one can be given back at a time.
  virtual void unreadn1() = 0;

  // The next `count` bytes.
  base::ByteView readx(size_t count) {
    return count <= available() ? Take(count) : ReadPastWindow(count);
  }

  // Fills `out`.
  void readb(std::span<uint8_t> out);

  // A big-endian number of 0 to 8 bytes, in the high bytes of the result; the rest is arbitrary.
  // Numbers of mixed widths then cost no mispredicted branch.
  uint64_t ReadHighBytes(size_t width) {
    uint64_t word = 0;
    if (available() >= sizeof(word)) [[likely]] {
      std::memcpy(&word, Take(width).data(), sizeof(word));
    } else {
      word = ReadShortWord(width);
    }
    return std::endian::native == std::endian::big ? word : std::byteswap(word);
  }

  // A big-endian number of 1 to 8 bytes.
  uint64_t ReadUint(size_t width) { return ReadHighBytes(width) >> (64 - 8 * width); }

  // Consumes and returns the first byte that is not in `accept`. Nothing at the end of the input.
  std::optional<uint8_t> skip(const bitset256& accept) {
    while (next_ != end_ || Refill()) {
      if (const uint8_t byte = *next_++; !accept.isset(byte)) return byte;
    }
    return std::nullopt;
  }

  // The run of bytes in `accept`, which the end of the input also ends.
  std::string_view readTo(const bitset256& accept);

  // The bytes up to and including the first `stop`.
  std::string_view readUntil(uint8_t stop);

  // stopTrack returns the bytes consumed since track.
  void track();
  base::ByteView stopTrack();

 protected:
  // Replaces the used-up window by one that is not empty. False at the end of the input.
  virtual bool Refill() = 0;

  // readx and readb, for more bytes than are available.
  virtual base::ByteView ReadPastWindow(size_t count) = 0;
  virtual void FillPastWindow(std::span<uint8_t> out) = 0;

  base::ByteView Take(size_t count) {
    next_ += count;
    return {next_ - count, count};
  }

  // Starts on a new input.
  void Restart(base::ByteView window);

  // Lets go of the window, whose bytes may then be overwritten, and takes a new one.
  void SetWindow(base::ByteView window);

  // Accounts for bytes that went past the window, which must be empty.
  void CountDirect(base::ByteView bytes);

  // Moves back by one byte, unless that leaves the window.
  bool StepBack();

 private:
  uint64_t ReadShortWord(size_t width);

  const uint8_t* begin_ = nullptr;
  const uint8_t* next_ = nullptr;
  const uint8_t* end_ = nullptr;
  size_t before_window_ = 0;

  bool tracking_ = false;
  const uint8_t* tracked_from_ = nullptr;  // In the window.
  std::string tracked_;                    // From earlier windows.
  std::string run_;                        // What a search found in more than one window.
};

// Reads bytes in memory. Its views point into them, and so stay valid as long as they do.
class bytesDecReader final : public decReader {
 public:
  void reset(base::ByteView in) { Restart(in); }

  void unreadn1() override;

 private:
  bool Refill() override { return false; }
  base::ByteView ReadPastWindow(size_t count) override;
  void FillPastWindow(std::span<uint8_t> out) override { ReadPastWindow(out.size()); }
};

// What is allocated ahead of the data when MaxInitLen is not set.
inline constexpr size_t kDefaultInitBytes = size_t{256} * 1024;

// Reads `count` bytes into new storage, in linear time. A count that the input does not live up to
// allocates at most `max_init_len` bytes, or the default, beyond what has arrived.
Bytes safeReadx(decReader& reader, size_t count, int64_t max_init_len);

// The same, but into the storage of `buffer` if they fit there. Never null.
Bytes decByteSlice(decReader& reader, size_t count, int64_t max_init_len, Bytes buffer);

}  // namespace codec
