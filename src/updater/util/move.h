#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "base/error.h"
#include "base/log.h"

namespace util {

// The failure to move `from`.
struct RenameError {
  std::filesystem::path from;
  std::filesystem::path to;
  int code = 0;  // An errno value.

  std::string Message() const;
};

// rename(2), failing with a RenameError.
[[nodiscard]] Result<void> Rename(const std::filesystem::path& from,
                                  const std::filesystem::path& to);

// Gets the renames made so far onto stable storage.
using Commit = std::function<Result<void>()>;
inline Result<void> NothingToCommit() { return {}; }

// Moves `source` to `destination`, on one file system. What was there moves into `tmp_dir` under
// its own name, or is removed if `tmp_dir` is empty. If it cannot be moved, the failure is a
// RenameError whose `from` is `destination`.
//
// After a RenameError `destination` is as it was, and `source` may be gone. The former is never
// missing or mixed, even if the process is killed, on a file system that can exchange two paths. On
// others there is a moment when the old content lies beside `destination`; it stays there if the
// process dies then, or if it cannot be put back.
//
// The old content is given up only after `commit` has succeeded. If that fails, the old content is
// put back, or failing that left beside `destination`.
[[nodiscard]] Result<void> MoveFile(const std::filesystem::path& source,
                                    const std::filesystem::path& destination,
                                    const std::filesystem::path& tmp_dir, base::Log& log,
                                    const Commit& commit = NothingToCommit);

}  // namespace util
