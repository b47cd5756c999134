/*
 * Turns bytes into base 64 text and back, in groups of three bytes and four digits. Encoding
 * appends to the string it is given, so a caller can put a quotation mark there first. Decoding
 * fills the given buffer if its capacity suffices, skips line breaks and names the position of an
 * unexpected character.
 */
#include <algorithm>
#include <array>
#include <cstdint>

#include "codec/json/strings.h"

namespace codec {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kNoDigit = 0xff;

constexpr auto kDigits = [] {
  std::array<uint8_t, 256> digits{};
  digits.fill(kNoDigit);
  for (uint8_t value = 0; const char digit : kAlphabet) digits[digit] = value++;
  return digits;
}();

}  // namespace

void AppendBase64(base::ByteView bytes, std::string& out) {
  while (!bytes.empty()) {
    const size_t count = std::min<size_t>(bytes.size(), 3);
    uint32_t group = 0;
    for (size_t i = 0; i < 3; ++i) group = group << 8 | (i < count ? bytes[i] : 0);
    for (size_t i = 0; i < 4; ++i) {
      // With a count of 1, the first two rounds give digits and the last two give '=', so 0xfb
      // becomes "+w==".
      out += i <= count ? kAlphabet[group >> (18 - 6 * i) & 0x3f] : '=';
    }
    bytes = bytes.subspan(count);
  }
}

Result<Bytes> DecodeBase64(std::string_view text, Bytes buffer) {
  const size_t room = text.size() / 4 * 3;
  if (buffer.is_null() || buffer.capacity() < room) buffer = Bytes::Make(room);
  buffer.Recut(0);

  uint32_t group = 0;
  size_t in_group = 0;
  size_t padding = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') continue;
    const uint8_t digit = kDigits[static_cast<uint8_t>(text[i])];
    if (text[i] == '=' && in_group >= 2) {
      ++padding;
    } else if (digit == kNoDigit || padding > 0) {
      return Fail("unexpected character at byte {}", i);
    }
    // A '=' comes in as 0xff and adds six one bits, which land only in the bytes that the loop
    // below omits.
    group = group << 6 | (digit & 0x3f);
    if (++in_group < 4) continue;
    for (size_t k = 0; k < 3 - padding; ++k) {
      buffer.push_back(static_cast<uint8_t>(group >> (16 - 8 * k)));
    }
    in_group = 0;
  }
  if (in_group != 0) return Fail("incomplete group at the end");
  return buffer;
}

}  // namespace codec
