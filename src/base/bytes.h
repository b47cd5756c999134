#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace base {

// Bytes that someone else owns.
using ByteView = std::span<const uint8_t>;

inline ByteView AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Two lowercase hexadecimal digits for each byte.
std::string Hex(ByteView bytes);

}  // namespace base
