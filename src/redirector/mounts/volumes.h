#pragma once

#include <string>
#include <vector>

#include "redirector/error.h"

namespace redirector::mounts {

// A mounted file system.
struct Volume {
  std::string Path;   // The mount point.
  std::string Type;   // "cvfuse" for a CVFS mount, on every system.
  std::string Owner;  // The uid of the user who mounted it, in decimal.

  bool operator==(const Volume&) const = default;
};

// Every mounted file system, in the system's order. Asks only the kernel, so a file system that
// hangs does not hold it up. Any thread may call it.
[[nodiscard]] Result<std::vector<Volume>> getMountedVolumes();

}  // namespace redirector::mounts
