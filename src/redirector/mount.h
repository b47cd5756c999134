#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "redirector/descriptor.h"
#include "redirector/error.h"
#include "redirector/job.h"
#include "redirector/locks.h"

// The system's way to mount and unmount FUSE. Both need root's effective rights, so a symbolic link
// is never accepted as the mount point: whoever may write to its folder could aim that anywhere.
namespace redirector {

// What the mount table shows as the source of the mount.
inline constexpr const char* kFileSystemName = "corvane-redirector";

// One entry for each mount at a mount point: its id if a redirector made it, else nothing.
using Occupants = std::vector<std::optional<MountId>>;

// Asks only the mount table, so it neither waits for a file system nor makes one busy. Needs no
// special rights.
[[nodiscard]] Result<Occupants> MountsAt(const std::string& mountpoint);

// Whether the mount table is known to show a mount at `mountpoint`.
inline bool IsOccupied(const std::string& mountpoint) {
  const Result<Occupants> occupants = MountsAt(mountpoint);
  return occupants && !occupants->empty();
}

// What a system may want to know about the daemon behind a mount.
struct Starter {
  uid_t uid;
  Result<std::filesystem::path> program;
};

struct Mount {
  Descriptor connection;  // Requests arrive on it. Started programs do not inherit it.
  Claim claim;
  // Set if the mounting goes on. It may need the connection served to end, and may still fail.
  std::optional<Job> unfinished;
};

// Mounts a read-only file system for all users on the directory `mountpoint`, where nothing is
// mounted. Claims the mount before it shows in the table, and keeps `start_lock` until it does show
// or has failed.
[[nodiscard]] Result<Mount> MountFuse(const std::string& mountpoint, const Starter& starter,
                                      Descriptor start_lock);

enum class IfBusy { kFail, kForce };

// Removes the uppermost mount at `mountpoint`, whoever made it: ask MountsAt first.
[[nodiscard]] Result<void> UnmountFuse(const std::string& mountpoint, IfBusy if_busy);

}  // namespace redirector
