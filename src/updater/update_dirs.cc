// The per-update directories.

#include <re2/re2.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "base/text.h"
#include "platform/environment.h"
#include "updater/updater.h"
#include "updater/util/file.h"
#include "updater/util/random_id.h"

namespace updater {

namespace fs = std::filesystem;

namespace {

// The temporary directory may be shared. In a directory of another user, that user could swap an
// archive between its check and its use.
bool IsOwnDirectory(const fs::path& path) {
  const Result<struct stat> status = util::LinkStatus(path);
  return status && S_ISDIR(status->st_mode) && status->st_uid == ::geteuid();
}

// In the order of their names.
Result<std::vector<fs::path>> ListUpdateDirs(const fs::path& parent) {
  static const RE2 tempDirRE(
      R"(^CorvaneUpdater.([ABCDEFGHIJKLMNOPQRSTUVWXYZ234567]{52}|\d{18,})$)");

  const Result<std::vector<std::string>> names = util::ReadDir(parent);
  if (!names) return Fail("listing parent directory: {}", names.error());
  std::vector<fs::path> dirs;
  for (const std::string& name : *names) {
    if (RE2::FullMatch(name, tempDirRE) && IsOwnDirectory(parent / name)) {
      dirs.push_back(parent / name);
    }
  }
  return dirs;
}

}  // namespace

// The name comes from the network and is joined to a directory.
Result<void> Updater::CheckAssetName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.contains('/') || name.contains('\0')) {
    return Fail("Invalid asset name {}", base::Quote(name));
  }
  return {};
}

Result<fs::path> Updater::tempDir() {
  fs::path dir = util::TempPath({}, "CorvaneUpdater.");
  Result<void> made = util::MakeDirs(dir, 0700, log_);
  // Without random bytes the name can be guessed, and taken by someone else.
  if (made && !IsOwnDirectory(dir)) made = Fail("{} is not a directory of ours", dir.native());
  if (made) return dir;
  log_.Warningf("Error trying to create temp dir: {}", made.error());
  return Fail(made.error());
}

Result<fs::path> Updater::FindDownloadedAsset(const std::string& asset_name) {
  if (asset_name.empty()) return Fail("No asset name provided");
  const fs::path parent = platform::TempDirectory();
  if (parent == ".") return Fail("temp directory is {}", parent.native());
  ASSIGN_OR_RETURN(const std::vector<fs::path> dirs, ListUpdateDirs(parent));

  fs::path found;
  for (const fs::path& dir : dirs) {
    ASSIGN_OR_RETURN(const std::vector<std::string> names, util::ReadDir(dir));
    if (!std::ranges::binary_search(names, asset_name)) continue;
    ASSIGN_OR_RETURN(const struct stat status, util::LinkStatus(dir / asset_name));
    if (!S_ISDIR(status.st_mode)) found = dir / asset_name;
  }
  return found;
}

Result<void> Updater::CleanupPreviousUpdates() {
  const fs::path parent = platform::TempDirectory();
  if (parent == ".") return Fail("temp directory is '{}'", parent.native());
  ASSIGN_OR_RETURN(const std::vector<fs::path> dirs, ListUpdateDirs(parent));

  for (const fs::path& dir : dirs) {
    log_.Debugf("Cleaning old download: {}", dir.native());
    if (const Result<void> removed = util::RemoveAll(dir); !removed) {
      log_.Infof("Error deleting old temp dir {}: {}", dir.filename().native(), removed.error());
    }
  }
  return {};
}

void Updater::TryCleanupPreviousUpdates() {
  if (const Result<void> cleaned = CleanupPreviousUpdates(); !cleaned) {
    log_.Infof("Error cleaning up previous downloads: {}", cleaned.error());
  }
}

void Updater::Cleanup(const fs::path& tmp_dir) {
  if (tmp_dir.empty()) return;
  const std::string quoted = base::Quote(tmp_dir.native());
  log_.Debugf("Remove temporary directory: {}", quoted);
  if (const Result<void> removed = util::RemoveAll(tmp_dir); !removed) {
    log_.Warningf("Error removing temporary directory {}: {}", quoted, removed.error());
  }
}

}  // namespace updater
