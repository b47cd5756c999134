#include "ps/ps.h"

#include <mutex>
#include <string_view>
#include <unordered_map>

#include "ps/table.h"

namespace ps {

std::string Process::Executable() const {
  if (path_.empty()) return ".";
  const size_t last = path_.find_last_not_of('/');
  if (last == std::string::npos) return "/";
  const std::string_view trimmed = std::string_view(path_).substr(0, last + 1);
  return std::string(trimmed.substr(trimmed.rfind('/') + 1));
}

Result<std::vector<Process>> Processes() {
  static std::mutex listing;
  const std::scoped_lock lock(listing);

  std::vector<Process> processes;
  std::unordered_map<pid_t, size_t> by_pid;
  RETURN_IF_ERROR(WalkTable([&](pid_t pid, pid_t ppid) {
    by_pid[pid] = processes.size();
    processes.emplace_back(pid, ppid, "");
  }));
  WalkPaths([&](pid_t pid, std::string_view path) {
    const auto found = by_pid.find(pid);
    if (found == by_pid.end()) return;  // Started since the table was read.
    Process& process = processes[found->second];
    process = Process(pid, process.PPid(), std::string(path));
  });
  return processes;
}

}  // namespace ps
