/*
 * Turns bytes into digits and back block by block, treating each block as one big number held in
 * base 256. Encoding divides that number repeatedly by the alphabet's size; decoding multiplies
 * and adds digit by digit. Both directions size and slice their buffers with the length functions,
 * so these must agree with each other.
 */
#include "fernlock/encoding/basex/encoding.h"

#include <algorithm>
#include <cmath>
#include <ranges>

namespace fernlock::basex {
namespace {

// Sets the big-endian `number` to number * factor + addend. False if that does not fit.
bool MultiplyAdd(std::span<uint8_t> number, size_t factor, size_t addend) {
  // The carry runs from the last byte to the first, and what remains after the first is overflow.
  // In base 62, "48" is 4 * 62 + 8 = 256, which leaves a carry of 1 in a one-byte number.
  size_t carry = addend;
  for (uint8_t& byte : std::views::reverse(number)) {
    carry += byte * factor;
    byte = static_cast<uint8_t>(carry);
    carry >>= 8;
  }
  return carry == 0;
}

// Divides the big-endian `number` and returns the remainder.
size_t Divide(std::span<uint8_t> number, size_t divisor) {
  size_t remainder = 0;
  for (uint8_t& byte : number) {
    // The remainder is below the divisor here, so the quotient is at most 255 and fits the byte.
    remainder = remainder << 8 | byte;
    byte = static_cast<uint8_t>(remainder / divisor);
    remainder %= divisor;
  }
  return remainder;
}

// Rounds up so that the digits can hold every value: in base 62 one byte needs 8 / 5.95 = 1.34, so
// 2 digits.
size_t DigitsFor(size_t bytes, double bits_per_digit) {
  return static_cast<size_t>(std::ceil(static_cast<double>(8 * bytes) / bits_per_digit));
}

size_t BytesIn(size_t digits, double bits_per_digit) {
  return static_cast<size_t>(static_cast<double>(digits) * bits_per_digit / 8);
}

}  // namespace

double Encoding::logOfBase() const { return std::log2(static_cast<double>(alphabet_.size())); }

size_t Encoding::baseXBlockLen() const { return DigitsFor(base256BlockLen_, logOfBase()); }

size_t Encoding::EncodedLen(size_t bytes) const {
  return bytes / base256BlockLen_ * baseXBlockLen() +
         DigitsFor(bytes % base256BlockLen_, logOfBase());
}

size_t Encoding::DecodedLen(size_t characters) const {
  const size_t block = baseXBlockLen();
  return characters / block * base256BlockLen_ + BytesIn(characters % block, logOfBase());
}

bool Encoding::IsValidEncodingLength(size_t characters) const {
  // Zero is tested first because characters - 1 would wrap. In base 62, 3 and 4 digits both give 2
  // bytes, so 4 is refused.
  return characters == 0 || characters == baseXBlockLen() ||
         BytesIn(characters, logOfBase()) != BytesIn(characters - 1, logOfBase());
}

Encoding::ByteType Encoding::getByteType(uint8_t byte) const {
  if (decodeMap_[byte] == kInvalid) return ByteType::invalidByteType;
  return decodeMap_[byte] == kSkip ? ByteType::skipByteType : ByteType::normalByteType;
}

void Encoding::Encode(std::span<char> dst, base::ByteView src) const {
  while (!src.empty()) {
    const size_t bytes = std::min(src.size(), base256BlockLen_);
    const size_t digits = EncodedLen(bytes);
    encodeBlock(dst.first(digits), src.first(bytes));
    dst = dst.subspan(digits);
    src = src.subspan(bytes);
  }
}

void Encoding::encodeBlock(std::span<char> dst, base::ByteView src) const {
  // A copy, since Divide overwrites the number with its quotient. Remainders come out lowest digit
  // first, hence the reversed fill.
  std::vector<uint8_t> number(src.begin(), src.end());
  for (char& digit : std::views::reverse(dst)) digit = alphabet_[Divide(number, alphabet_.size())];
}

std::string Encoding::EncodeToString(base::ByteView src) const {
  std::string text(EncodedLen(src.size()), '\0');
  Encode(text, src);
  return text;
}

Result<size_t> Encoding::Decode(std::span<uint8_t> dst, base::ByteView src) const {
  Progress total{};
  while (total.used < src.size()) {
    ASSIGN_OR_RETURN(const Progress block,
                     decodeBlock(dst.subspan(total.written), src.subspan(total.used), total.used));
    total.written += block.written;
    total.used += block.used;
  }
  return total.written;
}

Result<Encoding::Progress> Encoding::decodeBlock(std::span<uint8_t> dst, base::ByteView src,
                                                 size_t base_offset) const {
  // The number of digits decides the number of bytes, so they are counted first.
  const size_t full = baseXBlockLen();
  size_t used = 0;
  size_t digits = 0;
  for (; used < src.size() && digits < full; ++used) {
    if (!IsValidByte(src[used])) return Fail(CorruptInputError{base_offset + used});
    if (decodeMap_[src[used]] != kSkip) ++digits;
  }
  // Skip bytes after the last full block arrive as a block without digits, which passes and writes
  // nothing.
  if (!IsValidEncodingLength(digits)) return Fail(ErrInvalidEncodingLength);

  const std::span<uint8_t> number = dst.first(DecodedLen(digits));
  std::ranges::fill(number, 0);
  for (const uint8_t byte : src.first(used)) {
    const int16_t digit = decodeMap_[byte];
    if (digit != kSkip && !MultiplyAdd(number, alphabet_.size(), static_cast<size_t>(digit))) {
      return Fail(CorruptInputError{base_offset});
    }
  }
  return Progress{.written = number.size(), .used = used};
}

Result<std::vector<uint8_t>> Encoding::DecodeString(std::string_view text) const {
  // Skip bytes count as characters here, so this is an upper bound, cut down after decoding.
  std::vector<uint8_t> bytes(DecodedLen(text.size()));
  ASSIGN_OR_RETURN(const size_t size, Decode(bytes, base::AsBytes(text)));
  bytes.resize(size);
  return bytes;
}

}  // namespace fernlock::basex
