/*
 * Wraps the POSIX file calls, turning failures into SystemErrors that carry the operation and the
 * path. Opening, reading and writing are repeated when a signal interrupts them. Read passes on a
 * short count, while Write loops until everything is taken.
 */
#include "base/open_file.h"

#include <unistd.h>

#include "base/system_error.h"

namespace base {

Result<OpenFile> OpenFile::Open(const std::filesystem::path& path, int flags, mode_t mode) {
  // Set in the call itself, so that no program started meanwhile by another thread inherits the
  // descriptor.
  UniqueFd fd(RetryOnInterrupt([&] { return ::open(path.c_str(), flags | O_CLOEXEC, mode); }));
  if (!fd) return FailErrno("open", path.native());
  return OpenFile(std::move(fd), path);
}

Result<OpenFile> OpenFile::OpenAt(const OpenFile& dir, const std::filesystem::path& name, int flags,
                                  mode_t mode) {
  UniqueFd fd(
      RetryOnInterrupt([&] { return ::openat(dir.fd(), name.c_str(), flags | O_CLOEXEC, mode); }));
  // Joining the path allocates and may overwrite errno, so the code is saved first.
  const int code = errno;
  std::filesystem::path path = dir.path() / name;
  if (!fd) return Fail(SystemError{"open", path.native(), code});
  return OpenFile(std::move(fd), std::move(path));
}

Result<size_t> OpenFile::Read(std::span<uint8_t> buffer) {
  const ssize_t count =
      RetryOnInterrupt([&] { return ::read(fd(), buffer.data(), buffer.size()); });
  if (count < 0) return FailErrno("read", path_.native());
  return static_cast<size_t>(count);
}

Result<void> OpenFile::Write(ByteView bytes) {
  // write may take fewer bytes than offered: 4 of 10, say, and the next round offers the other 6.
  while (!bytes.empty()) {
    const ssize_t count =
        RetryOnInterrupt([&] { return ::write(fd(), bytes.data(), bytes.size()); });
    if (count < 0) return FailErrno("write", path_.native());
    bytes = bytes.subspan(static_cast<size_t>(count));
  }
  return {};
}

Result<struct stat> OpenFile::Status() const {
  struct stat status{};
  if (::fstat(fd(), &status) != 0) return FailErrno("stat", path_.native());
  return status;
}

Result<void> OpenFile::Sync() {
  if (::fsync(fd()) != 0) return FailErrno("sync", path_.native());
  return {};
}

Result<void> OpenFile::Close() {
  // Released first, or the destructor would close the number again, perhaps when it already
  // belongs to another file.
  if (::close(fd_.Release()) != 0) return FailErrno("close", path_.native());
  return {};
}

}  // namespace base
