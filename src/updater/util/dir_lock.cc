/*
 * Takes an exclusive flock on a directory by polling, and hands the caller the descriptor that
 * holds it.
 */
#include "updater/util/dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <chrono>

#include "base/system_error.h"

namespace util {

Result<base::UniqueFd> LockDir(const std::filesystem::path& dir, base::Duration patience,
                               base::Clock& clock) {
  constexpr std::chrono::milliseconds kRetryDelay{10};

  // The lock belongs to the open file, so a program started meanwhile would keep it alive if it
  // inherited the descriptor. O_CLOEXEC prevents that.
  base::UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return base::FailErrno("open", dir.native());
  const base::Duration deadline = clock.Monotonic() + patience;
  // The deadline is looked at only after a failed attempt, so even a patience of zero tries once.
  while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return base::FailErrno("lock", dir.native());
    if (clock.Monotonic() >= deadline) {
      return Fail("Another process has held the lock on {} for {}", dir.native(),
                  base::FormatDuration(patience));
    }
    clock.Sleep(kRetryDelay);
  }
  return fd;
}

}  // namespace util
