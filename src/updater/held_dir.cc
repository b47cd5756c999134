#include "updater/held_dir.h"

#include <sys/file.h>
#include <unistd.h>

#include "base/system_error.h"
#include "updater/util/file.h"

namespace updater {

bool IsPrivateDir(const struct stat& status) {
  return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
         (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

Result<HeldDir> HeldDir::Hold(const std::filesystem::path& path) {
  ASSIGN_OR_RETURN(base::OpenFile dir, util::OpenOwnDir(path));
  ASSIGN_OR_RETURN(const struct stat status, dir.Status());
  if (!IsPrivateDir(status)) return Fail("{} is open to other users", path.native());
  // A file system that cannot lock directories is no reason to stop updating.
  if (::flock(dir.fd(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    return base::FailErrno("flock", path.native());
  }
  HeldDir held(std::move(dir));
  RETURN_IF_ERROR(held.CheckInPlace());  // The last holder may have removed it.
  return held;
}

Result<void> HeldDir::CheckInPlace() const {
  ASSIGN_OR_RETURN(const bool in_place, util::IsInPlace(dir_));
  if (!in_place) return Fail("{} has been replaced", path().native());
  return {};
}

}  // namespace updater
