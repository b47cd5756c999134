#include <fcntl.h>
#include <mach-o/dyld.h>
#include <sys/spawn.h>
#include <sys/stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/system.h"

namespace platform::system {

std::string ExecutableName() {
  uint32_t size = 0;
  _NSGetExecutablePath(nullptr, &size);  // Fails, and so tells the size.
  std::vector<char> name(size);
  return _NSGetExecutablePath(name.data(), &size) == 0 ? name.data() : "";
}

int Exchange(const char* first, const char* second) {
  return ::renamex_np(first, second, RENAME_SWAP) == 0 ? 0 : errno;
}

// Here fsync goes no further than the drive's cache.
int StartFlush(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int FlushFile(int fd) {
  // As fsync, and then empties the drive's cache. A network share has none to empty.
  if (::fcntl(fd, F_FULLFSYNC) == 0) return 0;
  if (errno != ENOTSUP) return errno;
  return ::fsync(fd) == 0 ? 0 : errno;
}

int FlushFileSystem(int fd) {
  if (::fsync_volume_np(fd, SYNC_VOLUME_WAIT) != 0) return errno;
  // Only this empties that cache, and it does so for all files. A network share has none to empty.
  return ::fcntl(fd, F_FULLFSYNC) == 0 || errno == ENOTSUP ? 0 : errno;
}

int CloseOtherDescriptors(posix_spawn_file_actions_t& /*actions*/, posix_spawnattr_t& attributes) {
  short flags = 0;
  if (const int code = ::posix_spawnattr_getflags(&attributes, &flags); code != 0) return code;
  return ::posix_spawnattr_setflags(&attributes,
                                    static_cast<short>(flags | POSIX_SPAWN_CLOEXEC_DEFAULT));
}

}  // namespace platform::system
