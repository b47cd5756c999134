#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "base/error.h"

namespace ps {

// A process as it was when it was listed.
class Process {
 public:
  Process(pid_t pid, pid_t ppid, std::string path)
      : pid_(pid), ppid_(ppid), path_(std::move(path)) {}

  pid_t Pid() const { return pid_; }
  pid_t PPid() const { return ppid_; }
  // Of the executable. Empty if it cannot be read, as for the kernel and for other users.
  const std::string& Path() const { return path_; }
  // The last element of the path; "." if that is empty.
  std::string Executable() const;

 private:
  pid_t pid_;
  pid_t ppid_;
  std::string path_;
};

// Every running process, in the order of the system's table. Any thread may call; listings run one
// at a time.
[[nodiscard]] Result<std::vector<Process>> Processes();

}  // namespace ps
