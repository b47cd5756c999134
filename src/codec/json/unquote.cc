#include <charconv>
#include <cstdint>

#include "codec/json/strings.h"

namespace codec {
namespace {

constexpr uint32_t kReplacement = 0xfffd;
constexpr uint32_t kHighSurrogates = 0xd800;
constexpr uint32_t kLowSurrogates = 0xdc00;
constexpr uint32_t kSurrogateCount = 0x400;  // Of each of the two ranges.

bool IsAmong(uint32_t surrogates, uint32_t unit) {
  return unit >= surrogates && unit < surrogates + kSurrogateCount;
}

// Consumes four bytes, be they hexadecimal digits or not.
uint32_t TakeCodeUnit(std::string_view& chunk) {
  const std::string_view digits = chunk.substr(0, 4);
  chunk.remove_prefix(digits.size());
  uint32_t unit = 0;
  const auto outcome = std::from_chars(digits.data(), digits.data() + digits.size(), unit, 16);
  return outcome.ptr == digits.data() + digits.size() ? unit : kReplacement;
}

// The character of the Unicode escape whose digits `chunk` starts with. `chunk` ends with a
// quotation mark, which is never taken for a digit.
uint32_t TakeCharacter(std::string_view& chunk) {
  if (chunk.size() <= 4) errorf("need at least 4 more bytes for unicode sequence");
  const uint32_t first = TakeCodeUnit(chunk);
  if (!IsAmong(kHighSurrogates, first) && !IsAmong(kLowSurrogates, first)) return first;
  // A surrogate that does not open a pair stands for itself alone: what follows it is read on its
  // own, be it a character, another surrogate or an escaped quotation mark.
  if (!IsAmong(kHighSurrogates, first) || !chunk.starts_with("\\u") || chunk.size() <= 6) {
    return kReplacement;
  }
  std::string_view rest = chunk.substr(2);
  const uint32_t second = TakeCodeUnit(rest);
  if (!IsAmong(kLowSurrogates, second)) return kReplacement;
  chunk = rest;
  return 0x10000 + (first - kHighSurrogates) * kSurrogateCount + (second - kLowSurrogates);
}

void AppendUtf8(uint32_t character, std::string& out) {
  if (character < 0x80) return out.push_back(static_cast<char>(character));
  int following = character < 0x800 ? 1 : character < 0x10000 ? 2 : 3;
  out += static_cast<char>(0xff80 >> following | character >> 6 * following);
  while (following-- > 0) out += static_cast<char>(0x80 | (character >> 6 * following & 0x3f));
}

// Resolves the escape whose letter `chunk` starts with.
void TakeEscape(std::string_view& chunk, std::string& out) {
  constexpr std::string_view kLetters = R"("'/\bfnrt)";
  constexpr std::string_view kMeanings = "\"'/\\\b\f\n\r\t";
  const char letter = chunk.front();
  chunk.remove_prefix(1);
  if (letter == 'u') return AppendUtf8(TakeCharacter(chunk), out);
  const size_t index = kLetters.find(letter);
  if (index == std::string_view::npos) errorf("unsupported escaped value: {}", letter);
  out += kMeanings[index];
}

}  // namespace

void ReadQuoted(decReader& reader, std::string& out) {
  std::string_view chunk;
  while (true) {
    // At the start, and after an escaped quotation mark.
    if (chunk.empty()) chunk = reader.readUntil('"');
    const size_t backslash = chunk.find('\\');
    if (backslash == std::string_view::npos) break;
    out += chunk.substr(0, backslash);
    chunk.remove_prefix(backslash + 1);
    TakeEscape(chunk, out);
  }
  out += chunk.substr(0, chunk.size() - 1);
}

}  // namespace codec
