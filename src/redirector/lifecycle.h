#pragma once

#include <string>

#include "redirector/identity.h"
#include "redirector/mount.h"
#include "redirector/root.h"
#include "redirector/utils/executable.h"

namespace redirector {

// Unmounts with root's rights, and gives them up again. A failed unmount is printed and returns
// false; a failed identity switch ends the process with status 1.
bool unmount(const Identity& identity, const std::string& mountpoint, IfBusy if_busy);

// Leaves `mountpoint` to a fresh copy of the program and ends the process: with status 0, or with 1
// if the copy cannot be started. The mount of this process is removed in either case.
[[noreturn]] void Relaunch(root& file_system, const Identity& identity,
                           const std::string& mountpoint, const utils::Executable& executable);

}  // namespace redirector
