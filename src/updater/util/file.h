#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/error.h"
#include "base/log.h"
#include "base/open_file.h"

// Operations on the local file system. Modes are those before the umask. A failed system call is
// reported as a base::SystemError.
namespace util {

// The status of `path` itself: a symbolic link is not followed.
[[nodiscard]] Result<struct stat> LinkStatus(const std::filesystem::path& path);

// Follows symbolic links.
[[nodiscard]] Result<bool> FileExists(const std::filesystem::path& path);
[[nodiscard]] Result<base::Clock::WallTime> FileModTime(const std::filesystem::path& path);

// Succeeds only for a directory that is not a symbolic link to one.
[[nodiscard]] Result<void> IsDirReal(const std::filesystem::path& path);

// Opens `dir`, which must be a directory of this user and not a symbolic link to one.
[[nodiscard]] Result<base::OpenFile> OpenOwnDir(const std::filesystem::path& dir);

// Whether the path that `file` was opened by still names it.
[[nodiscard]] Result<bool> IsInPlace(const base::OpenFile& file);

// The names in `dir`, sorted.
[[nodiscard]] Result<std::vector<std::string>> ReadDir(const std::filesystem::path& dir);

[[nodiscard]] Result<std::string> ReadFile(const std::filesystem::path& path);

// Creates or empties `path`, and so sets its modification time to now. A new file has mode 0600.
[[nodiscard]] Result<void> Touch(const std::filesystem::path& path);

// Creates `dir` and its missing parents, each with `mode`. An existing directory is fine.
[[nodiscard]] Result<void> CreateDirs(const std::filesystem::path& dir, mode_t mode);

// Like CreateDirs, but logs, and is content with anything that exists at `dir`.
[[nodiscard]] Result<void> MakeDirs(const std::filesystem::path& dir, mode_t mode, base::Log& log);

// MakeDirs of the directory part of `path`, which must have one.
[[nodiscard]] Result<void> MakeParentDirs(const std::filesystem::path& path, mode_t mode,
                                          base::Log& log);

// Makes what was written to `file` survive a power cut.
[[nodiscard]] Result<void> FlushFile(const base::OpenFile& file);

// Sends what was written to `file` on its way to stable storage, ahead of FlushFileSystem.
[[nodiscard]] Result<void> StartFlush(const base::OpenFile& file);

// Makes all that was written to the file system of `file` survive a power cut. To learn of every
// failure, open `file` before writing.
[[nodiscard]] Result<void> FlushFileSystem(const base::OpenFile& file);

// Removes `path` with everything below it, and follows no symbolic link there. It need not exist.
// What cannot be removed does not spare the rest; the first such failure is returned.
[[nodiscard]] Result<void> RemoveAll(const std::filesystem::path& path);

// RemoveAll for a way out, where nothing can be done about a failure.
void RemoveFileAtPath(const std::filesystem::path& path);

// Replaces whatever is at `destination` with a copy of the file `source`.
[[nodiscard]] Result<void> CopyFile(const std::filesystem::path& source,
                                    const std::filesystem::path& destination, base::Log& log);

}  // namespace util
