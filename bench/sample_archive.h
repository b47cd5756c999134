#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/installation.h"

namespace bench {

// Where in the bundle a release has the binaries.
inline constexpr const char* kPayloadDir = "Contents/Frameworks";

// This machine's programs and libraries, deflated once and then copied into releases as they are.
class SampleArchive {
 public:
  // Writes an archive of about `size` bytes to `path`, of files no larger than `largest`, or of all
  // such files when they are fewer.
  SampleArchive(std::filesystem::path path, size_t size, size_t largest);

  // Writes version 1.1.0 of `product`, with that many copies of the binaries.
  void WriteRelease(const std::filesystem::path& release, const test::Installation& product,
                    int copies) const;

  size_t files() const { return files_; }
  // Before deflation.
  uintmax_t bytes() const { return bytes_; }

 private:
  void Add(std::vector<std::string> binaries, uintmax_t size);

  std::filesystem::path path_;
  size_t files_ = 0;
  uintmax_t bytes_ = 0;
};

}  // namespace bench
