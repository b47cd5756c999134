#include "updater/util/file.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "base/system_error.h"

namespace util {

namespace fs = std::filesystem;

namespace {

std::unexpected<Error> FailWith(std::string operation, const fs::path& path,
                                const std::error_code& failure) {
  return Fail(base::SystemError{std::move(operation), path, failure.value()});
}

}  // namespace

Result<struct stat> LinkStatus(const fs::path& path) {
  struct stat status{};
  if (::lstat(path.c_str(), &status) != 0) return base::FailErrno("lstat", path.native());
  return status;
}

Result<bool> FileExists(const fs::path& path) {
  struct stat status{};
  if (::stat(path.c_str(), &status) == 0) return true;
  if (errno == ENOENT) return false;
  return base::FailErrno("stat", path.native());
}

Result<base::Clock::WallTime> FileModTime(const fs::path& path) {
  std::error_code failure;
  const fs::file_time_type time = fs::last_write_time(path, failure);
  if (failure) return FailWith("stat", path, failure);
  return std::chrono::file_clock::to_sys(time);
}

Result<void> IsDirReal(const fs::path& path) {
  ASSIGN_OR_RETURN(const struct stat status, LinkStatus(path));
  if (S_ISLNK(status.st_mode)) return Fail("Path is a symlink");
  if (!S_ISDIR(status.st_mode)) return Fail("Path is not a directory");
  return {};
}

Result<base::OpenFile> OpenOwnDir(const fs::path& dir) {
  ASSIGN_OR_RETURN(base::OpenFile opened,
                   base::OpenFile::Open(dir, O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
  ASSIGN_OR_RETURN(const struct stat status, opened.Status());
  if (status.st_uid != ::geteuid()) return Fail("{} belongs to another user", dir.native());
  return opened;
}

Result<std::vector<std::string>> ReadDir(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code failure;
  for (fs::directory_iterator entry(dir, failure); !failure && entry != fs::directory_iterator();
       entry.increment(failure)) {
    names.push_back(entry->path().filename());
  }
  if (failure) return FailWith("readdir", dir, failure);
  std::ranges::sort(names);
  return names;
}

Result<std::string> ReadFile(const fs::path& path) {
  ASSIGN_OR_RETURN(base::OpenFile file, base::OpenFile::Open(path));
  return base::ReadAll(file);
}

Result<void> Touch(const fs::path& path) {
  // POSIX leaves O_TRUNC undefined for a file that is open only for reading.
  RETURN_IF_ERROR(base::OpenFile::Open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600));
  return {};
}

Result<void> CreateDirs(const fs::path& dir, mode_t mode) {
  std::error_code ignored;
  if (fs::is_directory(dir, ignored)) return {};
  if (dir.has_parent_path() && dir.has_relative_path()) {
    RETURN_IF_ERROR(CreateDirs(dir.parent_path(), mode));
  }
  if (::mkdir(dir.c_str(), mode) == 0) return {};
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
  const fs::path dir = fs::path(path).remove_filename();
  if (dir.empty()) return Fail("No base directory");
  return MakeDirs(dir, mode, log);
}

Result<void> RemoveAll(const fs::path& path) {
  std::error_code failure;
  fs::remove_all(path, failure);
  if (failure) return FailWith("remove", path, failure);
  return {};
}

void RemoveFileAtPath(const fs::path& path) {
  if (!path.empty()) (void)RemoveAll(path);
}

Result<void> CopyFile(const fs::path& source, const fs::path& destination, base::Log& log) {
  log.Infof("Copying {} to {}", source.native(), destination.native());
  ASSIGN_OR_RETURN(base::OpenFile from, base::OpenFile::Open(source));
  if (FileExists(destination).value_or(false)) {
    log.Infof("Removing existing destination path: {}", destination.native());
    RETURN_IF_ERROR(RemoveAll(destination));
  }
  RETURN_IF_ERROR(MakeParentDirs(destination, 0700, log));
  ASSIGN_OR_RETURN(base::OpenFile to,
                   base::OpenFile::Open(destination, O_RDWR | O_CREAT | O_TRUNC, 0666));
  RETURN_IF_ERROR(base::Copy(from, to));
  return to.Close();
}

}  // namespace util
