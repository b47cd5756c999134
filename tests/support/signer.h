#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/stream.h"

// Writes detached signatures. Every byte is laid out by hand, and hashed by another library, so
// that no mistake can be shared with the code that reads them.
namespace test {

class Signer {
 public:
  // With a fresh key.
  Signer();
  // With the key of this 32-byte seed.
  explicit Signer(std::string_view seed);

  std::string public_key() const;
  std::string kid() const;

  // The armored signature over a file.
  std::string SignFile(const std::filesystem::path& path) const;

  // Its parts: the usual encoded header, and the two packets for any header.
  std::string Header() const;
  std::string Packets(const std::string& header, base::Reader& message) const;

 private:
  std::array<uint8_t, 32> public_key_{};
  std::array<uint8_t, 64> secret_key_{};
};

std::string MsgpackBin(std::string_view bytes);
std::string Armor(std::string_view packets);

}  // namespace test
