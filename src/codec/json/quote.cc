#include <array>
#include <cstdint>
#include <string_view>

#include "codec/json/strings.h"

namespace codec {
namespace {

// The ASCII characters that need no escape.
constexpr auto SafeSet(std::string_view excepted) {
  std::array<bool, 256> safe{};
  for (char c = ' '; c < '\x7f'; ++c) safe[c] = !excepted.contains(c);
  safe[0x7f] = true;
  return safe;
}

constexpr auto jsonCharSafeSet = SafeSet(R"("\)");
constexpr auto jsonCharHtmlSafeSet = SafeSet(R"("\<>&)");

// The length of the UTF-8 sequence of several bytes with which `text` starts; 0 if there is none.
size_t SequenceLength(base::ByteView text) {
  const uint8_t lead = text[0];
  if (lead < 0xc2 || lead > 0xf4) return 0;
  const size_t length = lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
  if (text.size() < length) return 0;
  for (const uint8_t byte : text.subspan(1, length - 1)) {
    if ((byte & 0xc0) != 0x80) return 0;
  }
  const bool overlong = (lead == 0xe0 && text[1] < 0xa0) || (lead == 0xf0 && text[1] < 0x90);
  const bool surrogate = lead == 0xed && text[1] >= 0xa0;
  const bool too_large = lead == 0xf4 && text[1] >= 0x90;
  return overlong || surrogate || too_large ? 0 : length;
}

void EscapeAscii(uint8_t byte, encWriter& writer) {
  constexpr std::string_view kShort = "\b\t\n\f\r\"\\";
  constexpr std::string_view kLetters = R"(btnfr"\)";
  if (const size_t index = kShort.find(static_cast<char>(byte)); index != std::string_view::npos) {
    return writer.writen2('\\', kLetters[index]);
  }
  writer.writestr("\\u00");
  writer.writestr(base::Hex({&byte, 1}));
}

// The escape of a sequence, or of a stray byte if `sequence` is empty. Empty if none is needed.
std::string_view EscapeOf(std::string_view sequence) {
  if (sequence.empty()) return "\\ufffd";
  // These two end a line in JavaScript.
  if (sequence == "\xe2\x80\xa8") return "\\u2028";
  if (sequence == "\xe2\x80\xa9") return "\\u2029";
  return {};
}

}  // namespace

void quoteStr(std::string_view text, bool html_as_is, encWriter& writer) {
  const auto& safe = html_as_is ? jsonCharSafeSet : jsonCharHtmlSafeSet;
  writer.writen1('"');
  size_t written = 0;
  // Writes the run before `at`, and passes over the `length` bytes that an escape will replace.
  const auto end_run = [&](size_t at, size_t length) {
    writer.writestr(text.substr(written, at - written));
    written = at + length;
  };

  for (size_t i = 0, step = 1; i < text.size(); i += step) {
    const auto byte = static_cast<uint8_t>(text[i]);
    step = 1;
    if (safe[byte]) continue;
    if (byte < 0x80) {
      end_run(i, 1);
      EscapeAscii(byte, writer);
      continue;
    }
    const size_t length = SequenceLength(base::AsBytes(text.substr(i)));
    if (length > 0) step = length;
    if (const std::string_view escape = EscapeOf(text.substr(i, length)); !escape.empty()) {
      end_run(i, step);
      writer.writestr(escape);
    }
  }
  end_run(text.size(), 0);
  writer.writen1('"');
}

}  // namespace codec
