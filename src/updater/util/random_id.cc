/*
 * Turns bytes from the system's random source into names that can be used in paths. RandomID
 * passes a failure of that source on, whereas TempPath has no way to report one and falls back to
 * the clock.
 */
#include "updater/util/random_id.h"

#include "base/bytes.h"
#include "base/clock.h"
#include "platform/environment.h"
#include "platform/random.h"

namespace util {
namespace {

// RFC 4648, without padding.
std::string Base32(base::ByteView bytes) {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
  std::string text;
  uint32_t bits = 0;
  int pending = 0;
  for (const uint8_t byte : bytes) {
    bits = bits << 8 | byte;
    // The mask hides bits already emitted, so they need no clearing. The byte 0xFF yields 31, "7",
    // and leaves three bits pending.
    for (pending += 8; pending >= 5; pending -= 5) text += kAlphabet[bits >> (pending - 5) & 31];
  }
  // Pads with zeros on the right: those three bits become 11100, which is 28, "4".
  if (pending > 0) text += kAlphabet[bits << (5 - pending) & 31];
  return text;
}

}  // namespace

Result<std::vector<uint8_t>> RandBytes(size_t length) {
  std::vector<uint8_t> bytes(length);
  RETURN_IF_ERROR(platform::FillRandom(bytes));
  return bytes;
}

Result<std::string> RandomID(std::string_view prefix) {
  ASSIGN_OR_RETURN(const std::vector<uint8_t> bytes, RandBytes(32));
  return fmt::format("{}{}", prefix, Base32(bytes));
}

std::filesystem::path TempPath(const std::filesystem::path& temp_dir, std::string_view prefix) {
  const std::filesystem::path dir = temp_dir.empty() ? platform::TempDirectory() : temp_dir;
  if (const Result<std::string> name = RandomID(prefix)) return dir / *name;
  return dir / fmt::format("{}{}", prefix, base::SystemClock().Now().time_since_epoch().count());
}

}  // namespace util
