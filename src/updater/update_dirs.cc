// The per-update directories.

#include <re2/re2.h>

#include <algorithm>
#include <vector>

#include "base/system_error.h"
#include "base/text.h"
#include "platform/environment.h"
#include "updater/updater.h"
#include "updater/util/file.h"
#include "updater/util/random_id.h"

namespace updater {

namespace fs = std::filesystem;

namespace {

// This user's private ones, in the order of their names. The temporary directory may be shared.
Result<std::vector<fs::path>> ListUpdateDirs(const fs::path& parent) {
  static const RE2 tempDirRE(
      R"(^CorvaneUpdater.([ABCDEFGHIJKLMNOPQRSTUVWXYZ234567]{52}|\d{18,})$)");

  const Result<std::vector<std::string>> names = util::ReadDir(parent);
  if (!names) return Fail("listing parent directory: {}", names.error());
  std::vector<fs::path> dirs;
  for (const std::string& name : *names) {
    if (!RE2::FullMatch(name, tempDirRE)) continue;
    const Result<struct stat> status = util::LinkStatus(parent / name);
    if (status && IsPrivateDir(*status)) dirs.push_back(parent / name);
  }
  return dirs;
}

// Nothing if another run is using the directory, or has just removed it.
Result<std::optional<HeldDir>> HoldIfFree(const fs::path& path) {
  Result<HeldDir> dir = HeldDir::Hold(path);
  if (!dir && (base::HasErrno(dir.error(), EWOULDBLOCK) || base::HasErrno(dir.error(), ENOENT))) {
    return std::nullopt;
  }
  return dir;
}

}  // namespace

// The name comes from the network and is joined to a directory.
Result<void> Updater::CheckAssetName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.contains('/') || name.contains('\0')) {
    return Fail("Invalid asset name {}", base::Quote(name));
  }
  return {};
}

Result<HeldDir> Updater::tempDir() {
  const fs::path path = util::TempPath({}, "CorvaneUpdater.");
  const Result<void> made = util::MakeDirs(path, 0700, log_);
  Result<HeldDir> dir = made ? HeldDir::Hold(path) : Fail(made.error());
  if (!dir) log_.Warningf("Error trying to create temp dir: {}", dir.error());
  return dir;
}

Result<fs::path> Updater::FindDownloadedAsset(const std::string& asset_name) {
  ASSIGN_OR_RETURN(const std::optional<HeldDir> dir, HoldDownload(asset_name));
  return dir ? dir->path() / asset_name : fs::path();
}

// The last directory, by name, that has such a file.
Result<std::optional<HeldDir>> Updater::HoldDownload(const std::string& asset_name) {
  if (asset_name.empty()) return Fail("No asset name provided");
  const fs::path parent = platform::TempDirectory();
  if (parent == ".") return Fail("temp directory is {}", parent.native());
  ASSIGN_OR_RETURN(const std::vector<fs::path> paths, ListUpdateDirs(parent));

  std::optional<HeldDir> found;
  for (const fs::path& path : paths) {
    ASSIGN_OR_RETURN(std::optional<HeldDir> dir, HoldIfFree(path));
    if (!dir) continue;
    ASSIGN_OR_RETURN(const std::vector<std::string> names, util::ReadDir(path));
    if (!std::ranges::binary_search(names, asset_name)) continue;
    ASSIGN_OR_RETURN(const struct stat status, util::LinkStatus(path / asset_name));
    if (!S_ISDIR(status.st_mode)) found = std::move(dir);
  }
  return found;
}

Result<void> Updater::CleanupPreviousUpdates() {
  const fs::path parent = platform::TempDirectory();
  if (parent == ".") return Fail("temp directory is '{}'", parent.native());
  ASSIGN_OR_RETURN(const std::vector<fs::path> paths, ListUpdateDirs(parent));

  const auto remove_if_free = [&](const fs::path& path) -> Result<void> {
    ASSIGN_OR_RETURN(const std::optional<HeldDir> dir, HoldIfFree(path));
    if (!dir) return {};
    log_.Debugf("Cleaning old download: {}", path.native());
    return util::RemoveAll(path);
  };
  for (const fs::path& path : paths) {
    if (const Result<void> removed = remove_if_free(path); !removed) {
      log_.Infof("Error deleting old temp dir {}: {}", path.filename().native(), removed.error());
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
