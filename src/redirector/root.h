#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "redirector/error.h"
#include "redirector/mounts/volumes.h"
#include "redirector/run_mode.h"
#include "redirector/users.h"

namespace redirector {

// What a node says about itself.
struct Attributes {
  mode_t mode = 0;
  std::chrono::seconds validity = std::chrono::minutes(1);  // How long the kernel may keep them.
};

// A symbolic link in the root directory, made for one caller.
struct symlink {
  static constexpr Attributes Attr() { return {.mode = S_IFLNK | 0555, .validity = {}}; }
  const std::string& Readlink() const { return link; }

  std::string link;  // The target.
};

// The names in the root directory, all of symbolic links. They are constants.
using Listing = std::span<const std::string_view>;

// What the root asks the system. Tests put their own answers here.
struct System {
  std::function<std::chrono::steady_clock::time_point()> now = std::chrono::steady_clock::now;
  std::function<Result<User>(uid_t)> lookup_user = LookupUserById;
  std::function<Result<std::vector<mounts::Volume>>()> list_volumes = mounts::getMountedVolumes;
};

// The file system, which is also its only directory. It shows each caller links into that caller's
// own CVFS mount, or the one link CVFS_NOT_RUNNING if there is none, so no answer may be reused for
// another caller. Any number of threads may use it at once.
class root {
 public:
  explicit root(RunMode mode, System system = {});

  const RunMode& mode() const { return mode_; }

  static constexpr Attributes Attr() { return {.mode = S_IFDIR | 0555}; }

  // The link that `name` is for the user `caller`. Fails with ENOENT if there is none, and with EIO
  // if the user database or the volume listing fails.
  [[nodiscard]] Result<symlink> Lookup(uid_t caller, std::string_view name);

  // The names that `caller` is shown. Fails with EIO as Lookup does.
  [[nodiscard]] Result<Listing> ReadDirAll(uid_t caller);

  // From now on the directory is empty for everyone.
  void Shutdown() { shutdownCh_ = true; }

 private:
  struct cacheEntry {
    std::string mountpoint;
    std::chrono::steady_clock::time_point time;  // When it was found.
  };

  Result<std::string> findCVFSMount(uid_t uid);
  Result<std::string> SearchVolumes(uid_t uid);
  // Empty if there is none that is recent enough.
  std::string getCachedMountpoint(uid_t uid) const;
  Result<std::vector<mounts::Volume>> getMountedVolumes();

  const RunMode mode_;
  const System system_;
  mutable std::shared_mutex lock_;  // Guards mountpointCache_.
  std::unordered_map<uid_t, cacheEntry> mountpointCache_;
  std::mutex getMountsLock_;              // Held around one volume listing.
  std::atomic<bool> shutdownCh_ = false;  // The one-shot shutdown signal.
};

// The root for the run mode that the environment names.
root newRoot();

// Whether the first occurrence of `runmode` in `mountpoint` is followed by nothing, a slash or a
// blank, as in "/Volumes/Corvane 1".
bool mountpointMatchesRunmode(std::string_view mountpoint, std::string_view runmode);

}  // namespace redirector
