#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/error.h"

// Bytes as text in an alphabet of any size. Each block of bytes is read as one big-endian number
// and written as a fixed number of digits.
namespace fernlock::basex {

// A byte that is neither a digit nor skipped, or the first of a block whose number is too large.
struct CorruptInputError {
  size_t position = 0;

  std::string Message() const { return fmt::format("illegal data at input byte {}", position); }
};

inline constexpr base::ErrorValue ErrInvalidEncodingLength{
    "invalid encoding length; either truncated or has trailing garbage"};

// An alphabet and its block size. Immutable, so any thread may use it.
class Encoding {
 public:
  enum class ByteType { normalByteType, skipByteType, invalidByteType };

  // `alphabet` has at least two bytes, all different, and must outlive it. A block has
  // `base256_block_len` bytes, at least one. Decoding ignores the `skip_bytes`.
  constexpr Encoding(std::string_view alphabet, size_t base256_block_len,
                     std::string_view skip_bytes)
      : alphabet_(alphabet), base256BlockLen_(base256_block_len), skipBytes_(skip_bytes) {
    decodeMap_.fill(kInvalid);
    for (const char c : skip_bytes) decodeMap_[static_cast<uint8_t>(c)] = kSkip;
    for (int16_t digit = 0; const char c : alphabet) decodeMap_[static_cast<uint8_t>(c)] = digit++;
  }

  // The bytes, and the characters, of a full block.
  size_t base256BlockLen() const { return base256BlockLen_; }
  size_t baseXBlockLen() const;

  size_t EncodedLen(size_t bytes) const;
  size_t DecodedLen(size_t characters) const;
  // Whether a block can end after this many digits: its last one must add a byte.
  bool IsValidEncodingLength(size_t characters) const;

  ByteType getByteType(uint8_t byte) const;
  bool IsValidByte(uint8_t byte) const { return decodeMap_[byte] != kInvalid; }
  bool hasSkipBytes() const { return !skipBytes_.empty(); }

  // `dst` must have room for EncodedLen(src.size()) characters.
  void Encode(std::span<char> dst, base::ByteView src) const;
  std::string EncodeToString(base::ByteView src) const;

  // Returns the number of bytes. `dst` must have room for DecodedLen(src.size()).
  [[nodiscard]] Result<size_t> Decode(std::span<uint8_t> dst, base::ByteView src) const;
  [[nodiscard]] Result<std::vector<uint8_t>> DecodeString(std::string_view text) const;

 private:
  static constexpr int16_t kSkip = -1;
  static constexpr int16_t kInvalid = -2;

  struct Progress {
    size_t written;
    size_t used;
  };

  double logOfBase() const;
  void encodeBlock(std::span<char> dst, base::ByteView src) const;
  Result<Progress> decodeBlock(std::span<uint8_t> dst, base::ByteView src,
                               size_t base_offset) const;

  std::string_view alphabet_;
  size_t base256BlockLen_;
  std::string_view skipBytes_;
  std::array<int16_t, 256> decodeMap_{};  // Each byte's digit, kSkip or kInvalid.
};

inline constexpr std::string_view kBase58Alphabet =
    "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
inline constexpr std::string_view kBase62Alphabet =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

inline constexpr Encoding Base58StdEncodingStrict{kBase58Alphabet, 19, ""};
inline constexpr Encoding Base58StdEncoding{kBase58Alphabet, 19,
                                            "\t\n\r !\"#$%&'()*+,-./0:;<=>?@IO[\\]^_`l{|}~"};
inline constexpr Encoding Base62StdEncodingStrict{kBase62Alphabet, 32, ""};
inline constexpr Encoding Base62StdEncoding{kBase62Alphabet, 32, "\t\n\r >"};

}  // namespace fernlock::basex
