#include <sys/mount.h>

#include <cerrno>
#include <mutex>
#include <span>
#include <system_error>

#include "redirector/mounts/volumes.h"

namespace redirector::mounts {
namespace {

// Guards the C library's buffer, which each call of getmntinfo overwrites.
constinit std::mutex mtx;

}  // namespace

Result<std::vector<Volume>> getMountedVolumes() {
  const std::scoped_lock lock(mtx);
  struct statfs* records = nullptr;
  errno = 0;
  const int count = ::getmntinfo(&records, MNT_NOWAIT);
  // A count of 0 may mean either a failure or an empty table, so errno decides.
  if (const int code = errno; code != 0) {
    return Fail("Failure calling getmntinfo: {}", std::generic_category().message(code));
  }

  std::vector<Volume> volumes;
  for (const struct statfs& record : std::span(records, count)) {
    volumes.push_back({.Path = record.f_mntonname,
                       .Type = record.f_fstypename,
                       .Owner = std::to_string(record.f_owner)});
  }
  return volumes;
}

}  // namespace redirector::mounts
