#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/open_file.h"
#include "base/system_error.h"
#include "ps/table.h"

namespace ps {

namespace fs = std::filesystem;

namespace {

std::optional<pid_t> LeadingNumber(std::string_view text) {
  pid_t number = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), number);
  return parsed.ec == std::errc() ? std::optional(number) : std::nullopt;
}

Result<std::vector<pid_t>> ListPids() {
  std::vector<pid_t> pids;
  std::error_code failure;
  for (fs::directory_iterator entry("/proc", failure);
       !failure && entry != fs::directory_iterator(); entry.increment(failure)) {
    if (const auto pid = LeadingNumber(entry->path().filename().native())) pids.push_back(*pid);
  }
  if (failure) return Fail(base::SystemError{"readdir", "/proc", failure.value()});
  if (pids.empty()) return Fail("/proc is not mounted");
  return pids;
}

Result<pid_t> ParentOf(pid_t pid) {
  ASSIGN_OR_RETURN(base::OpenFile file, base::OpenFile::Open(fmt::format("/proc/{}/stat", pid)));
  ASSIGN_OR_RETURN(const std::string line, base::ReadAll(file));
  // "pid (name) S ppid ...", where the name may hold anything, brackets included.
  constexpr size_t kToParent = std::string_view(") S ").size();
  const size_t name_end = line.rfind(')');
  if (name_end != std::string::npos && name_end + kToParent < line.size()) {
    if (const auto ppid = LeadingNumber(std::string_view(line).substr(name_end + kToParent))) {
      return *ppid;
    }
  }
  return Fail("malformed {}", file.path().native());
}

bool IsGoneOrHidden(const Error& error) {
  return base::HasErrno(error, ENOENT) || base::HasErrno(error, ESRCH) ||
         base::HasErrno(error, EACCES) || base::HasErrno(error, EPERM);
}

}  // namespace

Result<void> WalkTable(const AppendProc& append) {
  ASSIGN_OR_RETURN(const std::vector<pid_t> pids, ListPids());
  for (const pid_t pid : pids) {
    const Result<pid_t> ppid = ParentOf(pid);
    if (!ppid && !IsGoneOrHidden(ppid.error())) return Fail(ppid.error());
    if (ppid) append(pid, *ppid);
  }
  return {};
}

void WalkPaths(const SetPath& set_path) {
  // What the kernel appends once the file is gone. A file may also really be named so.
  constexpr std::string_view kDeleted = " (deleted)";
  for (const pid_t pid : ListPids().value_or(std::vector<pid_t>())) {
    const fs::path link = fmt::format("/proc/{}/exe", pid);
    std::error_code failure;
    std::string path = fs::read_symlink(link, failure);
    if (failure) continue;
    if (path.ends_with(kDeleted) && !fs::equivalent(link, path, failure)) {
      path.resize(path.size() - kDeleted.size());
    }
    set_path(pid, path);
  }
}

}  // namespace ps
