/*
 * Wraps file system calls so that failures come back as results naming the operation and the path.
 * Removal goes down a tree by directory descriptors, with RemoveAt and RemoveEntriesAt calling
 * each other; CopyFile uses it to clear its destination. The checks on directories and open files
 * look at links themselves and at descriptors, while FileExists follows links.
 */
#include "updater/util/file.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "base/system_error.h"
#include "platform/system.h"

namespace util {

namespace fs = std::filesystem;

namespace {

// `code` is the error number that the platform call returned, with zero for success; errno is not
// consulted.
Result<void> FlushOutcome(int code, const base::OpenFile& file) {
  if (code != 0) return Fail(base::SystemError{"sync", file.path(), code});
  return {};
}

struct CloseDir {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using OpenDir = std::unique_ptr<DIR, CloseDir>;

// O_NOFOLLOW makes a symbolic link at `name` an error instead of a way into its target. Until
// fdopendir succeeds, `fd` owns the descriptor and closes it on failure; afterwards closedir does,
// so it must be released to avoid closing it twice.
Result<OpenDir> OpenDirAt(int parent, const fs::path& name, const fs::path& path) {
  base::UniqueFd fd(
      ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  OpenDir dir(fd ? ::fdopendir(fd.get()) : nullptr);
  if (!dir) return base::FailErrno("open", path.native());
  (void)fd.Release();  // Now the stream's.
  return dir;
}

Result<std::vector<std::string>> SortedNames(DIR* dir, const fs::path& path) {
  std::vector<std::string> names;
  while (true) {
    // readdir returns null both at the end and on an error. Only an errno cleared before the call
    // tells the two apart.
    errno = 0;
    const dirent* const entry = ::readdir(dir);
    if (entry == nullptr) break;
    if (const std::string_view name = entry->d_name; name != "." && name != "..") {
      names.emplace_back(name);
    }
  }
  if (errno != 0) return base::FailErrno("readdir", path.native());
  std::ranges::sort(names);
  return names;
}

// Declared ahead because the two functions are mutually recursive.
Result<void> RemoveAt(int parent, const fs::path& name, const fs::path& path);

// Reads all names before removing any, so the removals do not disturb the listing. A failure does
// not stop the loop: the other entries are still removed, and the first error is the one returned.
Result<void> RemoveEntriesAt(int parent, const fs::path& name, const fs::path& path) {
  ASSIGN_OR_RETURN(const OpenDir dir, OpenDirAt(parent, name, path));
  ASSIGN_OR_RETURN(const std::vector<std::string> entries, SortedNames(dir.get(), path));
  Result<void> outcome;
  for (const std::string& entry : entries) {
    const Result<void> removed = RemoveAt(::dirfd(dir.get()), entry, path / entry);
    if (outcome) outcome = removed;
  }
  return outcome;
}

// Removes `name` of the directory `parent`; `path` serves in messages only. It descends by
// descriptors, so that a link put in a directory's place meanwhile cannot lead it elsewhere.
Result<void> RemoveAt(int parent, const fs::path& name, const fs::path& path) {
  struct stat status{};
  // Does not follow a link, so a link to a directory is removed itself and its target is left
  // alone.
  if (::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return {};
    return base::FailErrno("lstat", path.native());
  }
  const bool is_dir = S_ISDIR(status.st_mode);
  Result<void> emptied = is_dir ? RemoveEntriesAt(parent, name, path) : Result<void>();
  const int flags = is_dir ? AT_REMOVEDIR : 0;
  // This call decides the outcome. If it succeeds, or the entry has vanished meanwhile, an earlier
  // failure inside the directory no longer matters.
  if (::unlinkat(parent, name.c_str(), flags) == 0 || errno == ENOENT) return {};
  // The error from inside tells why the directory could not be removed; the one from unlinkat
  // would only say that it is not empty.
  if (!emptied) return emptied;
  return base::FailErrno("remove", path.native());
}

}  // namespace

Result<struct stat> LinkStatus(const fs::path& path) {
  struct stat status{};
  if (::lstat(path.c_str(), &status) != 0) return base::FailErrno("lstat", path.native());
  return status;
}

// Follows links, so a dangling one counts as absent. Only ENOENT means false: a path below a
// regular file gives ENOTDIR, which is a failure.
Result<bool> FileExists(const fs::path& path) {
  struct stat status{};
  if (::stat(path.c_str(), &status) == 0) return true;
  if (errno == ENOENT) return false;
  return base::FailErrno("stat", path.native());
}

Result<base::Clock::WallTime> FileModTime(const fs::path& path) {
  std::error_code failure;
  const fs::file_time_type time = fs::last_write_time(path, failure);
  if (failure) return Fail(base::SystemError{"stat", path, failure.value()});
  return std::chrono::file_clock::to_sys(time);
}

// Uses lstat, so that a link to a directory is recognised as a link and refused.
Result<void> IsDirReal(const fs::path& path) {
  ASSIGN_OR_RETURN(const struct stat status, LinkStatus(path));
  if (S_ISLNK(status.st_mode)) return Fail("Path is a symlink");
  if (!S_ISDIR(status.st_mode)) return Fail("Path is not a directory");
  return {};
}

// Asks the opened descriptor for the owner and not the path, so the answer holds for the very
// directory that is returned, even if the path is changed in between.
Result<base::OpenFile> OpenOwnDir(const fs::path& dir) {
  ASSIGN_OR_RETURN(base::OpenFile opened,
                   base::OpenFile::Open(dir, O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
  ASSIGN_OR_RETURN(const struct stat status, opened.Status());
  if (status.st_uid != ::geteuid()) return Fail("{} belongs to another user", dir.native());
  return opened;
}

// False if another file, or a link, now has the path. If nothing has it, LinkStatus fails and so
// does this.
Result<bool> IsInPlace(const base::OpenFile& file) {
  // While it is open, no other file can get its number.
  ASSIGN_OR_RETURN(const struct stat opened, file.Status());
  ASSIGN_OR_RETURN(const struct stat named, LinkStatus(file.path()));
  return named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

Result<std::vector<std::string>> ReadDir(const fs::path& dir) {
  const OpenDir opened(::opendir(dir.c_str()));
  if (!opened) return base::FailErrno("readdir", dir.native());
  return SortedNames(opened.get(), dir);
}

Result<std::string> ReadFile(const fs::path& path) {
  ASSIGN_OR_RETURN(base::OpenFile file, base::OpenFile::Open(path));
  return base::ReadAll(file);
}

// Empties a file that exists. The mode applies only to one that is created here.
Result<void> Touch(const fs::path& path) {
  // POSIX leaves O_TRUNC undefined for a file that is open only for reading.
  RETURN_IF_ERROR(base::OpenFile::Open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600));
  return {};
}

Result<void> CreateDirs(const fs::path& dir, mode_t mode) {
  std::error_code ignored;
  if (fs::is_directory(dir, ignored)) return {};
  // Ends the recursion at "/", which has no relative part, and at a plain "a", which has no
  // parent.
  if (dir.has_parent_path() && dir.has_relative_path()) {
    // For "a/b/" the parent path is "a/b", so the recursion makes "a" and then "a/b". The mkdir
    // for "a/b/" itself then fails with EEXIST, which the check below turns into success.
    RETURN_IF_ERROR(CreateDirs(dir.parent_path(), mode));
  }
  if (::mkdir(dir.c_str(), mode) == 0) return {};
  // Recorded at once, because the check that follows may change errno.
  const std::unexpected<Error> failure = base::FailErrno("mkdir", dir.native());
  // Another process may have been quicker, or `dir` ends in "/" and was made as its own parent.
  if (fs::is_directory(dir, ignored)) return {};
  return failure;
}

Result<void> MakeDirs(const fs::path& dir, mode_t mode, base::Log& log) {
  ASSIGN_OR_RETURN(const bool exists, FileExists(dir));
  if (exists) return {};
  log.Debugf("Creating: {}\n", dir.native());
  return CreateDirs(dir, mode);
}

Result<void> MakeParentDirs(const fs::path& path, mode_t mode, base::Log& log) {
  // Keeps the final slash: "into/a.zip" gives "into/". A bare "a.zip" gives an empty path and is
  // refused.
  const fs::path dir = fs::path(path).remove_filename();
  if (dir.empty()) return Fail("No base directory");
  return MakeDirs(dir, mode, log);
}

Result<void> FlushFile(const base::OpenFile& file) {
  return FlushOutcome(platform::system::FlushFile(file.fd()), file);
}

Result<void> StartFlush(const base::OpenFile& file) {
  return FlushOutcome(platform::system::StartFlush(file.fd()), file);
}

Result<void> FlushFileSystem(const base::OpenFile& file) {
  return FlushOutcome(platform::system::FlushFileSystem(file.fd()), file);
}

// With AT_FDCWD a relative path starts at the working directory. A path that does not exist counts
// as removed.
Result<void> RemoveAll(const fs::path& path) { return RemoveAt(AT_FDCWD, path, path); }

// For cleaning up, where a failure is of no consequence to the caller.
void RemoveFileAtPath(const fs::path& path) {
  if (!path.empty()) (void)RemoveAll(path);
}

Result<void> CopyFile(const fs::path& source, const fs::path& destination, base::Log& log) {
  log.Infof("Copying {} to {}", source.native(), destination.native());
  // Opened before the destination is touched, so a source that cannot be opened leaves the old
  // destination in place.
  ASSIGN_OR_RETURN(base::OpenFile from, base::OpenFile::Open(source));
  if (FileExists(destination).value_or(false)) {
    log.Infof("Removing existing destination path: {}", destination.native());
    // Removes a directory with all that is in it, not only a file.
    RETURN_IF_ERROR(RemoveAll(destination));
  }
  RETURN_IF_ERROR(MakeParentDirs(destination, 0700, log));
  ASSIGN_OR_RETURN(base::OpenFile to,
                   base::OpenFile::Open(destination, O_RDWR | O_CREAT | O_TRUNC, 0666));
  RETURN_IF_ERROR(base::Copy(from, to));
  // Returned because an error in writing may come to light only here.
  return to.Close();
}

}  // namespace util
