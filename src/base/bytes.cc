/*
 * Writes bytes as hexadecimal text: 0x0a, 0xff become "0aff".
 */
#include "base/bytes.h"

#include <fmt/format.h>

namespace base {

std::string Hex(ByteView bytes) { return fmt::format("{:02x}", fmt::join(bytes, "")); }

}  // namespace base
