#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "redirector/error.h"

namespace redirector {

// The number under which a program finds the descriptor that is passed to it.
inline constexpr int kPassedDescriptor = 3;

// A program to start. It reads from the null device and begins with no signal blocked.
struct Command {
  std::vector<std::string> arguments;    // The first is the program's absolute path.
  std::vector<std::string> environment;  // All of it, as "NAME=value".
  bool silent = false;  // Whether it writes to the null device, not to this process's outputs.
  int passed = -1;      // A descriptor to pass to it, if any.
};

// Starts `command` with no rights but those of the real user, and does not wait for it.
[[nodiscard]] Result<void> StartAsRealUser(Command command);

// Starts `command` with this process's effective rights. `flags` are POSIX_SPAWN flags.
[[nodiscard]] Result<pid_t> Spawn(Command command, int flags);

// Whether the child `pid` has yet to end. It is left for WaitFor either way.
bool IsRunning(pid_t pid);

// Waits for the child `pid`. Fails, calling it `name`, unless it ends with status 0.
[[nodiscard]] Result<void> WaitFor(pid_t pid, std::string_view name);

}  // namespace redirector
