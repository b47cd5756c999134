#pragma once

#include <string>
#include <utility>

#include "redirector/descriptor.h"
#include "redirector/error.h"

// What redirectors know of each other: locks on empty files that only root can make or open. The
// kernel releases a lock however its holder ends, so a file that is left behind means nothing.
namespace redirector {

// Takes the lock under which a start looks at its mount point and mounts. It is held until the
// descriptor is closed, also in every forked process. Fails if others keep it for ten seconds.
[[nodiscard]] Result<Descriptor> LockStarts();

// Tells the mounts of redirectors apart at one moment; a later mount may get the same id. It is
// fit to be a file name.
using MountId = std::string;

// A daemon's sign that it is alive and that a mount is its own. The mount itself cannot be asked,
// since that of a stopped daemon would never answer. No other process inherits a claim.
class Claim {
 public:
  // Claims a new mount, and voids the claim on any earlier one that had its id. Needs LockStarts.
  [[nodiscard]] static Result<Claim> Make(MountId id);

  // Whether another process, running or stopped, has a claim on the mount. Needs LockStarts.
  [[nodiscard]] static Result<bool> Exists(const MountId& id);

  // Whether the mount that has `id` now is the one that was claimed. Needs no special rights.
  bool IsOn(const MountId& id) const;

 private:
  Claim(MountId id, Descriptor file) : id_(std::move(id)), file_(std::move(file)) {}

  MountId id_;
  Descriptor file_;
};

}  // namespace redirector
