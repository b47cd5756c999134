#include <fcntl.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>

#include "platform/system.h"

namespace platform::system {

// Not /proc/self/exe, which follows the file when another run's update sets its bundle aside.
std::string ExecutableName() {
  const auto* const name = std::bit_cast<const char*>(::getauxval(AT_EXECFN));
  return name != nullptr ? name : "";
}

int Exchange(const char* first, const char* second) {
  if (::renameat2(AT_FDCWD, first, AT_FDCWD, second, RENAME_EXCHANGE) == 0) return 0;
  return errno == EINVAL || errno == ENOSYS ? ENOTSUP : errno;
}

int StartFlush(int fd) {
  // Only a hint: syncfs reports what could not be written.
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  return 0;
}

int FlushFile(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int FlushFileSystem(int fd) { return ::syncfs(fd) == 0 ? 0 : errno; }

int CloseOtherDescriptors(posix_spawn_file_actions_t& actions, posix_spawnattr_t& /*attributes*/) {
  return ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
}

}  // namespace platform::system
