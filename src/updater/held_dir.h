#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <utility>

#include "base/error.h"
#include "base/open_file.h"

namespace updater {

// Whether this is a directory of this user that is closed to group and others. Its owner alone
// proves nothing: whoever may write to a directory can also move it and give it any name.
bool IsPrivateDir(const struct stat& status);

// A per-update directory that one run has to itself, until this is destroyed or the process ends.
//
// Other runs clean up what they find. Were a directory to vanish under its run, half a bundle could
// be extracted and installed; and in a shared temporary directory another user could take its name
// and swap the archive between its check and its use.
class HeldDir {
 public:
  // Fails, without waiting, unless `path` is a real, private directory that no run holds. The
  // error for one that is held has the errno value EWOULDBLOCK.
  [[nodiscard]] static Result<HeldDir> Hold(const std::filesystem::path& path);

  const std::filesystem::path& path() const { return dir_.path(); }

  // Whether the path still leads to this directory. Programs other than ours ignore the hold.
  [[nodiscard]] Result<void> CheckInPlace() const;

 private:
  explicit HeldDir(base::OpenFile dir) : dir_(std::move(dir)) {}

  base::OpenFile dir_;
};

}  // namespace updater
