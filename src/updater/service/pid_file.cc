#include "updater/service/pid_file.h"

#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "base/system_error.h"
#include "updater/util/file.h"

namespace service {

namespace fs = std::filesystem;

namespace {

// The file will be truncated and the temporary directory may be shared, so no other user may have
// a say in what is opened. The folder is checked and then used through one descriptor.
Result<base::OpenFile> OpenInOwnFolder(const fs::path& path) {
  const fs::path dir = path.parent_path();
  RETURN_IF_ERROR(util::CreateDirs(dir, 0700));
  ASSIGN_OR_RETURN(const base::OpenFile folder, util::OpenOwnDir(dir));

  const fs::path name = path.filename();
  base::UniqueFd fd(
      ::openat(folder.fd(), name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd) return base::FailErrno("open", path.native());
  return base::OpenFile(std::move(fd), path);
}

}  // namespace

Result<void> LockPIDFile::Lock() {
  ASSIGN_OR_RETURN(base::OpenFile file, OpenInOwnFolder(name_));
  if (::flock(file.fd(), LOCK_EX | LOCK_NB) != 0) return base::FailErrno("flock", name_.native());

  // The pid is only for people to read; the lock is what counts.
  if (::ftruncate(file.fd(), 0) == 0) (void)file.Write(base::AsBytes(std::to_string(::getpid())));
  RETURN_IF_ERROR(file.Sync());
  file_ = std::move(file);
  log_.Debugf("Locked pidfile {} for pid={}", name_.native(), ::getpid());
  return {};
}

Result<void> LockPIDFile::Close() {
  if (!file_) return {};
  if (const Result<void> closed = file_->Close(); !closed) {
    log_.Warningf("Error closing pid file: {}\n", closed.error());
  }
  file_.reset();

  log_.Debugf("Cleaning up pidfile {}", name_.native());
  if (::unlink(name_.c_str()) == 0) return {};
  const std::unexpected<Error> failure = base::FailErrno("remove", name_.native());
  log_.Warningf("Error removing pidfile: {}\n", failure.error());
  return failure;
}

}  // namespace service
