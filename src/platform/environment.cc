#include "platform/environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "base/system_error.h"
#include "platform/system.h"

extern "C" char** environ;  // NOLINT(readability-redundant-declaration): macOS does not declare it.

namespace platform {

std::string GetEnv(const char* name) {
  const char* const value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::vector<std::string> Environment() {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
  return entries;
}

std::filesystem::path TempDirectory() {
  const std::string dir = GetEnv("TMPDIR");
  return dir.empty() ? "/tmp" : dir;
}

Result<std::filesystem::path> HomeDirectory() {
  if (std::string home = GetEnv("HOME"); !home.empty()) return home;

  passwd entry{};
  passwd* user = nullptr;
  std::vector<char> texts(size_t{64} * 1024);
  const int code = ::getpwuid_r(::getuid(), &entry, texts.data(), texts.size(), &user);
  if (code != 0) return Fail(base::SystemError{"getpwuid", std::to_string(::getuid()), code});
  if (user == nullptr || user->pw_dir == nullptr || *user->pw_dir == '\0') {
    return Fail("no home directory for user {}", ::getuid());
  }
  return user->pw_dir;
}

Result<std::filesystem::path> ExecutablePath() {
  const std::string name = system::ExecutableName();
  std::error_code failure;
  std::filesystem::path path = std::filesystem::canonical(name, failure);
  if (failure) return Fail(base::SystemError{"realpath", name, failure.value()});
  return path;
}

}  // namespace platform
