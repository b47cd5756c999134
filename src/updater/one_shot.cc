// The steps of an update as separate commands.

#include "base/scope_guard.h"
#include "platform/environment.h"
#include "updater/update_error.h"
#include "updater/updater.h"
#include "updater/util/digest.h"
#include "updater/util/file.h"

namespace updater {

namespace fs = std::filesystem;

namespace {

// The old bundle is left in the system's temporary directory. If its name is taken there, be it by
// the last old bundle or by something that is not ours to delete, it goes with the download.
fs::path PlaceForOldBundle(const UpdateOptions& options, const HeldDir& download) {
  // For a destination of /opt/Some.app the name is Some.app. If the system's directory already has
  // an entry of that name, the download's directory is used instead.
  const fs::path system_dir = platform::TempDirectory();
  const fs::path name = fs::path(options.DestinationPath).filename();
  return util::LinkStatus(system_dir / name) ? download.path() : system_dir;
}

}  // namespace

// False covers both no offer and an offer that is not needed; a failed check is an error, not a
// false.
Result<bool> Updater::NeedUpdate(Context& context) {
  ASSIGN_OR_RETURN(const std::optional<updater::Update> update,
                   checkForUpdate(context, context.UpdateOptions()));
  return update && update->NeedUpdate;
}

Result<Download> Updater::CheckAndDownload(Context& context) {
  ASSIGN_OR_RETURN(std::optional<updater::Update> update,
                   checkForUpdate(context, context.UpdateOptions()));
  // Having nothing to fetch is an ordinary result here, whereas applyDownloaded treats it as a
  // failure.
  if (!update || !update->NeedUpdate || update->missingAsset()) return Download();
  Asset& asset = *update->Asset;
  // The name becomes part of a path below, so it is checked before its first use.
  RETURN_IF_ERROR(InStep(ErrorType::kDownload, CheckAssetName(asset.Name)));

  // An error while looking for an earlier download counts as finding none, and leads to a new
  // download.
  std::optional<HeldDir> dir = HoldDownload(asset.Name).value_or(std::nullopt);
  // Covers each failure from here on. It refers to dir itself, so it also removes a directory that
  // is only created further down, and it must cope with there being none.
  base::ScopeGuard discard_downloads([&] {
    TryCleanupPreviousUpdates();
    if (dir) Cleanup(dir->path());
  });

  const bool fresh = !dir;
  if (fresh) {
    log_.Infof("Could not find existing download asset for version: {}. Downloading new asset.",
               update->Version);
    ASSIGN_OR_RETURN(dir, InStep(ErrorType::kDownload, tempDir()));
    RETURN_IF_ERROR(InStep(ErrorType::kDownload, downloadAsset(update->Asset, dir->path())));
  }
  // Must be set before Verify, which reads the file at this path.
  asset.LocalPath = dir->path() / asset.Name;
  RETURN_IF_ERROR(InStep(ErrorType::kVerify, Verify(context, *update)));
  // Only a file left by an earlier run has its digest compared at this point.
  if (!fresh) {
    RETURN_IF_ERROR(
        InStep(ErrorType::kVerify, util::CheckDigest(asset.Digest, asset.LocalPath, log_)));
  }
  // From here the download has to survive, because ApplyDownloaded looks for it in a later call.
  discard_downloads.Dismiss();
  return Download{.updateAvailable = true, .updateWasDownloaded = fresh};
}

// Asks the source again instead of remembering the earlier answer, so only a download that matches
// the current offer is applied. A failure to find the update returns before the report; later
// ones, like success, are reported.
Result<void> Updater::ApplyDownloaded(Context& context) {
  const UpdateOptions options = context.UpdateOptions();
  log_.Infof("Attempting to apply previously downloaded update");
  Outcome outcome;
  ASSIGN_OR_RETURN(outcome.update, InStep(ErrorType::kFind, checkForUpdate(context, options)));
  // The update is passed by reference, so the report sees the LocalPath that is filled in on the
  // way.
  outcome.result = applyDownloaded(context, outcome.update, options);
  report(context, outcome, options);
  return outcome.result;
}

Result<void> Updater::applyDownloaded(Context& context, std::optional<updater::Update>& update,
                                      const UpdateOptions& options) {
  if (!update || !update->NeedUpdate) {
    return Fail("No previously downloaded update to apply since client is update to date");
  }
  log_.Infof("Got update with version: {}", update->Version);
  if (update->missingAsset()) {
    return Fail("Update contained no asset to apply. Update version: {}", update->Version);
  }
  Asset& asset = *update->Asset;
  RETURN_IF_ERROR(InStep(ErrorType::kDownload, CheckAssetName(asset.Name)));

  // Unlike in CheckAndDownload, an error here ends the attempt, as there is no new download to
  // fall back on.
  ASSIGN_OR_RETURN(std::optional<HeldDir> dir, HoldDownload(asset.Name));
  // Runs after success as well as failure. The hold is let go first, because a directory that is
  // still held cannot be held again, even by the same process.
  const base::ScopeGuard discard_downloads([&] {
    dir.reset();
    TryCleanupPreviousUpdates();
  });
  if (!dir) return Fail("No downloaded asset found for version: {}", update->Version);
  asset.LocalPath = dir->path() / asset.Name;
  // Time has passed since the download, so digest and signature are both checked anew, with the
  // directory held until the bundle has been applied.
  RETURN_IF_ERROR(
      InStep(ErrorType::kVerify, util::CheckDigest(asset.Digest, asset.LocalPath, log_)));
  RETURN_IF_ERROR(InStep(ErrorType::kVerify, Verify(context, *update)));
  return InStep(ErrorType::kApply,
                apply(context, *update, options, *dir, PlaceForOldBundle(options, *dir)));
}

}  // namespace updater
