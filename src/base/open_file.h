#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <utility>

#include "base/error.h"
#include "base/stream.h"
#include "base/unique_fd.h"

namespace base {

// An open, unbuffered file whose failures are SystemErrors that name it. Closed when destroyed;
// started programs do not inherit it. Whoever wrote to it calls Close to learn the outcome.
class OpenFile final : public Reader, public Writer {
 public:
  // `flags` and `mode` are those of open(2).
  [[nodiscard]] static Result<OpenFile> Open(const std::filesystem::path& path,
                                             int flags = O_RDONLY, mode_t mode = 0);
  // Opens `name` in the directory `dir`, without resolving the path of `dir` again.
  [[nodiscard]] static Result<OpenFile> OpenAt(const OpenFile& dir,
                                               const std::filesystem::path& name,
                                               int flags = O_RDONLY, mode_t mode = 0);

  // Adopts `fd`. `path` serves in messages only.
  OpenFile(UniqueFd fd, std::filesystem::path path) : fd_(std::move(fd)), path_(std::move(path)) {}

  Result<size_t> Read(std::span<uint8_t> buffer) override;
  Result<void> Write(ByteView bytes) override;
  [[nodiscard]] Result<struct stat> Status() const;
  [[nodiscard]] Result<void> Sync();
  [[nodiscard]] Result<void> Close();

  int fd() const { return fd_.get(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  UniqueFd fd_;
  std::filesystem::path path_;
};

}  // namespace base
