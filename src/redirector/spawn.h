#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "redirector/error.h"

namespace redirector {

// A program to start. It reads from the null device, shares this process's standard output and
// standard error, and begins with no signal blocked.
struct Command {
  std::vector<std::string> arguments;    // The first is the program's absolute path.
  std::vector<std::string> environment;  // All of it, as "NAME=value".
};

// Starts `command` with no rights but those of the real user, and does not wait for it.
[[nodiscard]] Result<void> StartAsRealUser(Command command);

// Runs `command` with this process's effective rights. Fails unless it ends with status 0.
[[nodiscard]] Result<void> Run(Command command);

}  // namespace redirector
