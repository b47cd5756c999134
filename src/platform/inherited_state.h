#pragma once

#include "base/error.h"

namespace platform {

// Makes the process independent of how it was started. Call it first, before there are threads.
//
// A write to a pipe without a reader then fails instead of ending the process, the status of a
// child can be had, and no file can take the number of a standard stream that was closed.
[[nodiscard]] Result<void> ResetInheritedState();

}  // namespace platform
