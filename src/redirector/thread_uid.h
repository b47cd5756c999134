#pragma once

#include <sys/types.h>

namespace redirector {

// Like seteuid, but leaves the other threads as they are where the system can: on Linux, not on
// macOS.
[[nodiscard]] int SetThreadEffectiveUid(uid_t uid);

}  // namespace redirector
