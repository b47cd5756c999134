#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"

namespace platform {

// A program that has not been started yet.
struct Command {
  std::string name;  // A path if it holds a slash; otherwise looked up in PATH.
  std::vector<std::string> args;
  // The whole environment, in which the last entry of a name counts. Ours when absent.
  std::optional<std::vector<std::string>> env;
};

// Starts `command` without a shell and returns its pid, which the caller must wait for. The program
// reads /dev/null, writes to the two descriptors, inherits no other, and has no signal blocked or
// ignored.
[[nodiscard]] Result<pid_t> Spawn(const Command& command, int stdout_fd, int stderr_fd);

}  // namespace platform
