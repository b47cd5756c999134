#pragma once

#include <filesystem>
#include <optional>
#include <utility>

#include "base/error.h"
#include "base/log.h"
#include "base/open_file.h"

namespace service {

// A locked file that holds our pid. The lock ends with the process at the latest, and started
// programs do not inherit it.
class LockPIDFile {
 public:
  LockPIDFile(std::filesystem::path name, base::Log& log) : name_(std::move(name)), log_(log) {}
  LockPIDFile(const LockPIDFile&) = delete;
  LockPIDFile& operator=(const LockPIDFile&) = delete;
  ~LockPIDFile() { (void)Close(); }

  // Fails at once if another process holds the lock. The file's folder, which is made if it is
  // missing, must belong to this user, and neither it nor the file may be a symbolic link.
  [[nodiscard]] Result<void> Lock();

  // Releases the lock, if it is held, and removes the file.
  [[nodiscard]] Result<void> Close();

  const std::filesystem::path& name() const { return name_; }

 private:
  std::filesystem::path name_;
  base::Log& log_;
  std::optional<base::OpenFile> file_;
};

}  // namespace service
