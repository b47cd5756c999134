#include "tests/support/zip_builder.h"

#include <openssl/sha.h>
#include <zlib.h>

#include <array>
#include <cstdint>

#include "base/bytes.h"

namespace test {
namespace {

std::string LittleEndian(uint64_t value, int size) {
  std::string bytes;
  for (; size > 0; --size, value >>= 8) bytes += static_cast<char>(value);
  return bytes;
}

std::string U16(uint64_t value) { return LittleEndian(value, 2); }
std::string U32(uint64_t value) { return LittleEndian(value, 4); }

std::string Deflate(const std::string& data) {
  uLongf size = compressBound(data.size());
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, base::AsBytes(data).data(), data.size(),
            Z_BEST_SPEED);
  return packed.substr(2, size - 6);  // Without zlib's header and checksum.
}

}  // namespace

std::string MakeZip(const std::vector<ZipItem>& items) {
  std::string entries;
  std::string directory;
  for (const ZipItem& item : items) {
    std::string stored = item.deflate ? Deflate(item.data) : item.data;
    if (item.edit_stream) item.edit_stream(stored);
    const uLong crc = crc32_z(0, base::AsBytes(item.data).data(), item.data.size());
    // Version needed, flags, method, time, date, CRC-32, both sizes, lengths of name and extra.
    const std::string common = U16(20) + U16(0) + U16(item.deflate ? 8 : 0) + U16(0) + U16(0x21) +
                               U32(item.damaged ? ~crc : crc) + U32(stored.size()) +
                               U32(item.data.size() + item.size_error) + U16(item.name.size()) +
                               U16(0);
    const uint64_t made_on_unix = item.mode != 0 ? 3 << 8 : 0;
    directory += "PK\1\2" + U16(made_on_unix | 20) + common + U16(0) + U16(0) + U16(0) +
                 U32(uint64_t{item.mode} << 16) + U32(entries.size()) + item.name;
    entries += "PK\3\4" + common + item.name + stored;
  }
  return entries + directory + "PK\5\6" + U32(0) + U16(items.size()) + U16(items.size()) +
         U32(directory.size()) + U32(entries.size()) + U16(0);
}

std::string Sha256(std::string_view data) {
  std::array<uint8_t, SHA256_DIGEST_LENGTH> digest{};
  SHA256(base::AsBytes(data).data(), data.size(), digest.data());
  return base::Hex(digest);
}

}  // namespace test
