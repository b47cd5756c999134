// The macOS calls of platform/system_darwin.cc, on top of Linux.

#include "tests/support/darwin/system_calls.h"

#include <fcntl.h>
#include <mach-o/dyld.h>
#include <sys/stat.h>
#include <sys/stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

int _NSGetExecutablePath(char* buffer, uint32_t* size) {
  const std::string path = std::filesystem::read_symlink("/proc/self/exe");
  if (*size <= path.size()) {
    *size = static_cast<uint32_t>(path.size() + 1);
    return -1;
  }
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return 0;
}

int renamex_np(const char* from, const char* to, unsigned flags) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags == RENAME_SWAP ? RENAME_EXCHANGE : 0);
}

int fsync_volume_np(int fd, int flags) {
  test::drive.in_cache = flags == SYNC_VOLUME_WAIT;
  return ::fsync(fd);
}

// The linker leads the program's own calls of fcntl here, and only F_FULLFSYNC is among them. It
// writes out the file itself, and then empties the cache: for a directory, that holds only what
// fsync_volume_np put there.
extern "C" int __wrap_fcntl(int fd, int command, ...) {
  errno = command == F_FULLFSYNC ? test::drive.failure : EINVAL;
  if (errno != 0) return -1;
  struct stat status{};
  if (::fstat(fd, &status) != 0 || ::fsync(fd) != 0) return -1;
  test::drive.on_medium = test::drive.in_cache || S_ISREG(status.st_mode);
  return 0;
}
