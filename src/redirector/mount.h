#pragma once

#include <string>

#include "redirector/descriptor.h"
#include "redirector/error.h"

// The system's way to mount and unmount FUSE. Both need root's effective rights, so neither accepts
// a symbolic link as the mount point: whoever may write to its folder could aim that anywhere.
namespace redirector {

// What the mount table shows as the source of the mount.
inline constexpr const char* kFileSystemName = "corvane-redirector";

// Mounts a read-only file system for all users on the directory `mountpoint`, and returns the
// connection on which its requests arrive. Started programs do not inherit that.
[[nodiscard]] Result<Descriptor> MountFuse(const std::string& mountpoint);

enum class IfBusy { kFail, kForce };

[[nodiscard]] Result<void> UnmountFuse(const std::string& mountpoint, IfBusy if_busy);

}  // namespace redirector
