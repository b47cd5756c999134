#pragma once

#include <sys/types.h>

#include <functional>
#include <string_view>

#include "base/error.h"

// The two passes of a listing, which each system provides.
namespace ps {

using AppendProc = std::function<void(pid_t pid, pid_t ppid)>;
using SetPath = std::function<void(pid_t pid, std::string_view path)>;

// Calls `append` for every process.
[[nodiscard]] Result<void> WalkTable(const AppendProc& append);

// Calls `set_path` for every process whose executable's path can be read.
void WalkPaths(const SetPath& set_path);

}  // namespace ps
