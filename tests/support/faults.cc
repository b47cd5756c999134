/*
 * Makes file system calls fail on demand. The __wrap_ functions consult the shared active faults,
 * then report an error through errno or pass the call on to the __real_ function. ScopedFaults
 * sets active and clears it at its end; scopes do not nest, since an inner one replaces the
 * outer's faults and leaves none behind.
 */
#include "tests/support/faults.h"

#include <fnmatch.h>
#include <sys/types.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <utility>

namespace test {
namespace {

constinit std::mutex mutex;
Faults active;

int FailWith(int code) {
  errno = code;
  return -1;
}

// 0, or the errno value that this call fails with.
int RenameFault(std::string_view from, std::string_view to, bool exchange) {
  const std::scoped_lock lock(mutex);
  // Checked first, so a refused exchange uses up no letter of renames.
  if (exchange && active.no_exchange) return EINVAL;
  if (active.renames.empty() || !(from.contains(".app") || to.contains(".app"))) return 0;
  // One letter is used up for each rename that involves a ".app" path. With "-e" the first goes
  // through, the second fails with EIO, and later ones go through again.
  const char fault = active.renames.front();
  active.renames.erase(0, 1);
  if (fault == 'k') std::raise(SIGKILL);
  return fault == 'e' ? EIO : fault == 'a' ? EACCES : 0;
}

bool IsFailing(int fd, std::string Faults::* which) {
  const std::scoped_lock lock(mutex);
  if ((active.*which).empty()) return false;
  std::error_code ignored;
  const auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ignored);
  // Only the last part of the path is matched: "*.zip" fits a descriptor open on /tmp/a.zip.
  return ::fnmatch((active.*which).c_str(), path.filename().c_str(), 0) == 0;
}

int Flush(int fd, int (*real)(int)) {
  std::unique_lock lock(mutex);
  // Copied so that it can run unlocked. A callback that closes a file enters __wrap_close, which
  // takes this same mutex.
  const std::function<bool(int)> flush = active.flush;
  lock.unlock();  // It may look at files.
  if (!flush) return real(fd);
  return flush(fd) ? 0 : FailWith(EIO);
}

}  // namespace

ScopedFaults::ScopedFaults(Faults faults) {
  const std::scoped_lock lock(mutex);
  active = std::move(faults);
}

ScopedFaults::~ScopedFaults() {
  const std::scoped_lock lock(mutex);
  active = {};
}

extern "C" {

int __real_rename(const char* from, const char* to);
int __real_renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags);
ssize_t __real_write(int fd, const void* data, size_t size);
int __real_close(int fd);
int __real_fsync(int fd);
int __real_syncfs(int fd);

int __wrap_rename(const char* from, const char* to) {
  const int code = RenameFault(from, to, /*exchange=*/false);
  return code != 0 ? FailWith(code) : __real_rename(from, to);
}

int __wrap_renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
  const int code = RenameFault(from, to, /*exchange=*/true);
  return code != 0 ? FailWith(code) : __real_renameat2(from_dir, from, to_dir, to, flags);
}

ssize_t __wrap_write(int fd, const void* data, size_t size) {
  return IsFailing(fd, &Faults::failing_write) ? FailWith(ENOSPC) : __real_write(fd, data, size);
}

int __wrap_close(int fd) {
  // Asked before closing, while /proc still has the descriptor's link. The descriptor is really
  // closed even when EIO is reported.
  const bool failing = IsFailing(fd, &Faults::failing_close);
  const int result = __real_close(fd);
  return failing ? FailWith(EIO) : result;
}

int __wrap_fsync(int fd) { return Flush(fd, __real_fsync); }
int __wrap_syncfs(int fd) { return Flush(fd, __real_syncfs); }

}  // extern "C"

}  // namespace test
