#pragma once

#include <string>

#include "redirector/identity.h"
#include "redirector/mount.h"
#include "redirector/root.h"
#include "redirector/utils/executable.h"

namespace redirector {

// Mounts at `mountpoint`, in place of a dead redirector's mount if there is one. Fails if anything
// else is mounted there, so of any number of processes that call it at once, one succeeds. Call it
// after Identity::BecomeRoot and before any thread is started.
[[nodiscard]] Result<Mount> MountAlone(const std::string& mountpoint, const Starter& starter);

// Removes the claimed mount and no other, with root's rights, and gives them up again. Returns true
// if it is no longer at `mountpoint`, whoever removed it. A failed unmount is printed and returns
// false; a failed identity switch ends the process with status 1.
bool unmount(const Identity& identity, const std::string& mountpoint, const Claim& claim,
             IfBusy if_busy);

// Leaves `mountpoint` to a fresh copy of the program and ends the process: with status 0, or with 1
// if the copy cannot be started. The mount of this process is removed in either case.
[[noreturn]] void Relaunch(root& file_system, const Identity& identity,
                           const std::string& mountpoint, const Claim& claim,
                           const utils::Executable& executable);

}  // namespace redirector
