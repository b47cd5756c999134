/*
 * Makes temporary folders that clean up after themselves, and gives tests short helpers for files
 * that throw on failure.
 */
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "base/open_file.h"
#include "tests/support/must.h"

namespace test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  // The system's temporary folder may be reached through a link, as /tmp is on macOS. mkdtemp
  // replaces the X's in place, so the name must be writable.
  std::string name = fs::canonical(fs::temp_directory_path()) / "corvane-test-XXXXXX";
  if (::mkdtemp(name.data()) == nullptr) throw std::system_error(errno, std::generic_category());
  path_ = name;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The overload with an error code does not throw for file system errors, which would end the
  // program in a destructor.
  fs::remove_all(path_, ignored);
}

void WriteFile(const fs::path& path, std::string_view content, mode_t mode) {
  fs::create_directories(path.parent_path());
  base::OpenFile file = Must(base::OpenFile::Open(path, O_WRONLY | O_CREAT | O_TRUNC, mode));
  Must(file.Write(base::AsBytes(content)));
  // Opening applies the umask and leaves an existing file's mode alone: under umask 022, 0777
  // would become 0755.
  fs::permissions(path, static_cast<fs::perms>(mode));
}

std::string ReadFile(const fs::path& path) {
  base::OpenFile file = Must(base::OpenFile::Open(path));
  return Must(base::ReadAll(file));
}

std::vector<std::string> ListDir(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::ranges::sort(names);
  return names;
}

mode_t ModeOf(const fs::path& path) { return static_cast<mode_t>(fs::status(path).permissions()); }

}  // namespace test
