#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace test {

struct ZipItem {
  std::string name;
  std::string data;
  mode_t mode = S_IFREG | 0644;  // 0 records no Unix mode.
  bool deflate = true;
  bool damaged = false;                           // Has a wrong CRC-32.
  int size_error = 0;                             // Added to the size that is recorded for `data`.
  std::function<void(std::string&)> edit_stream;  // Changes the bytes that are stored.
};

// The bytes of a zip archive. They are laid out by hand, because libraries refuse to write what an
// attacker would.
std::string MakeZip(const std::vector<ZipItem>& items);

// In lowercase hexadecimal.
std::string Sha256(std::string_view data);

}  // namespace test
