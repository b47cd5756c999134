#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/scope_guard.h"
#include "base/unique_fd.h"
#include "tests/support/temp_dir.h"

namespace test {

// The users of a sandbox.
inline constexpr uid_t kRoot = 0;
inline constexpr uid_t kAlice = 1001;
inline constexpr uid_t kBob = 1002;
inline constexpr uid_t kCarol = 1003;
inline constexpr uid_t kDave = 1004;
inline constexpr uid_t kStranger = 1999;  // Missing from the user database.

// While it lives, the calling thread and what it starts have a mount namespace and a root folder of
// their own, so that nothing mounted or written reaches the machine. The root holds the machine's
// libraries, read-only, a user database, a few devices, /proc, /tmp, /var/run and an empty
// /corvane. Everything here throws when it fails.
class Sandbox {
 public:
  // What a sandbox needs and this machine lacks, if anything.
  static std::optional<std::string> Obstacle();

  Sandbox();

  // Puts a copy of the machine's file `source` at `path`, in one step as an upgrade would.
  void Install(const std::filesystem::path& source, const std::filesystem::path& path,
               mode_t mode) const;

  // Adds a CVFS mount. Nobody serves it, so whoever touches it hangs.
  void MountCvfs(const std::filesystem::path& path, uid_t owner);

 private:
  using Undo = base::ScopeGuard<std::function<void()>>;

  TempDir folder_;
  std::optional<Undo> unmount_;
  base::UniqueFd outer_root_;
  base::UniqueFd outer_working_folder_;
  std::optional<Undo> leave_;
  std::vector<base::UniqueFd> connections_;
};

// While it lives, the calling thread's file operations are those of `user`.
class [[nodiscard]] ActingAs {
 public:
  explicit ActingAs(uid_t user);
  ActingAs(const ActingAs&) = delete;
  ActingAs& operator=(const ActingAs&) = delete;
  ~ActingAs();
};

// Throws errno if a system call has returned -1.
int Check(int outcome, const char* call);

}  // namespace test
