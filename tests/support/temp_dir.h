#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test {

// A fresh folder, removed with all it holds when destroyed. Its path has no symbolic links.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// These throw when they fail, which fails the test.

// Also creates the missing parents.
void WriteFile(const std::filesystem::path& path, std::string_view content, mode_t mode = 0644);
std::string ReadFile(const std::filesystem::path& path);
// The sorted names of the entries.
std::vector<std::string> ListDir(const std::filesystem::path& dir);
// The permission bits.
mode_t ModeOf(const std::filesystem::path& path);

}  // namespace test
