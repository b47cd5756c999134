#include <libproc.h>
#include <sys/sysctl.h>

#include <array>
#include <cerrno>
#include <vector>

#include "base/system_error.h"
#include "ps/table.h"

namespace ps {
namespace {

// Processes start between asking for a size and reading, so there is room for some more.
constexpr size_t kSpareEntries = 32;
constexpr int kMaxAttempts = 10;

Result<std::vector<kinfo_proc>> darwinProcesses() {
  std::array<int, 3> name = {CTL_KERN, KERN_PROC, KERN_PROC_ALL};
  for (int attempt = 1;; ++attempt) {
    size_t size = 0;
    if (::sysctl(name.data(), name.size(), nullptr, &size, nullptr, 0) != 0) {
      return base::FailErrno("sysctl", "kern.proc");
    }
    std::vector<kinfo_proc> table(size / sizeof(kinfo_proc) + kSpareEntries);
    size = table.size() * sizeof(kinfo_proc);
    if (::sysctl(name.data(), name.size(), table.data(), &size, nullptr, 0) == 0) {
      table.resize(size / sizeof(kinfo_proc));
      return table;
    }
    // ENOMEM says that the table has outgrown the buffer.
    if (errno != ENOMEM || attempt == kMaxAttempts) return base::FailErrno("sysctl", "kern.proc");
  }
}

void darwinProcessPaths(const SetPath& set_path) {
  const int size = ::proc_listpids(PROC_ALL_PIDS, 0, nullptr, 0);
  if (size <= 0) return;
  std::vector<pid_t> pids(static_cast<size_t>(size) / sizeof(pid_t) + kSpareEntries);
  ::proc_listpids(PROC_ALL_PIDS, 0, pids.data(), static_cast<int>(pids.size() * sizeof(pid_t)));
  for (const pid_t pid : pids) {
    if (pid == 0) break;
    std::array<char, PROC_PIDPATHINFO_MAXSIZE> path{};
    if (::proc_pidpath(pid, path.data(), path.size()) > 0) set_path(pid, path.data());
  }
}

}  // namespace

Result<void> WalkTable(const AppendProc& append) {
  ASSIGN_OR_RETURN(const std::vector<kinfo_proc> table, darwinProcesses());
  for (const kinfo_proc& entry : table) append(entry.kp_proc.p_pid, entry.kp_eproc.e_ppid);
  return {};
}

void WalkPaths(const SetPath& set_path) { darwinProcessPaths(set_path); }

}  // namespace ps
