// The road of one update.

#include "updater/updater.h"

#include "base/scope_guard.h"
#include "updater/update_error.h"
#include "updater/util/download.h"

namespace updater {

namespace fs = std::filesystem;

Outcome Updater::Update(Context& context) {
  const UpdateOptions options = context.UpdateOptions();
  Outcome outcome = update(context, options);
  report(context, outcome, options);
  return outcome;
}

Outcome Updater::update(Context& context, const UpdateOptions& options) {
  Result<std::optional<updater::Update>> found = checkForUpdate(context, options);
  if (!found) return {.result = Fail(UpdateError{ErrorType::kFind, found.error()})};
  std::optional<updater::Update>& update = *found;
  if (!update || !update->NeedUpdate) return {};
  log_.Infof("Got update with version: {}", update->Version);
  if (update->missingAsset()) return {.update = update};

  const Result<void> result = DownloadAndApply(context, *update, options);
  // Without an update the service keeps running, and so keeps its count of busy checks.
  const auto* failure = result ? nullptr : result.error().As<UpdateError>();
  if (failure != nullptr && failure->IsGUIBusy()) return {.result = result};
  return {.update = update, .result = result};
}

Result<void> Updater::DownloadAndApply(Context& context, updater::Update& update,
                                       const UpdateOptions& options) {
  RETURN_IF_ERROR(InStep(ErrorType::kDownload, CheckAssetName(update.Asset->Name)));
  TryCleanupPreviousUpdates();
  ASSIGN_OR_RETURN(const HeldDir dir, InStep(ErrorType::kDownload, tempDir()));
  const base::ScopeGuard cleanup([&] { Cleanup(dir.path()); });

  RETURN_IF_ERROR(InStep(ErrorType::kDownload, downloadAsset(update.Asset, dir.path())));
  RETURN_IF_ERROR(context.BeforeUpdatePrompt(update, options));
  RETURN_IF_ERROR(Decide(context, update, options));
  RETURN_IF_ERROR(InStep(ErrorType::kVerify, Verify(context, update)));
  return InStep(ErrorType::kApply, apply(context, update, options, dir, dir.path()));
}

Result<std::optional<Update>> Updater::checkForUpdate(Context& context,
                                                      const UpdateOptions& options) {
  config_.Reload();
  log_.Infof("Checking for update, current version is {}", options.Version);
  log_.Infof("Using updater source: {}", source_.Description());
  log_.Debugf("Using options: {}", Dump(options));
  ASSIGN_OR_RETURN(std::optional<updater::Update> update, source_.FindUpdate(options));

  if (update && !update->InstallID.empty() && update->InstallID != config_.GetInstallID()) {
    log_.Debugf("Saving install ID: {}", update->InstallID);
    if (const Result<void> saved = config_.SetInstallID(update->InstallID); !saved) {
      ReportUnsaved(context, fmt::format("Error saving install ID: {}", saved.error()), *update,
                    options);
    }
  }
  return update;
}

Result<void> Updater::downloadAsset(std::optional<Asset>& asset, const fs::path& tmp_dir) {
  if (!asset) return Fail("No asset to download");
  const fs::path destination = tmp_dir / asset->Name;
  RETURN_IF_ERROR(util::DownloadURL(
      asset->URL, destination,
      {.Digest = asset->Digest, .RequireDigest = true, .UseETag = true, .Log = log_}));
  asset->LocalPath = destination;
  return {};
}

Result<void> Updater::Verify(Context& context, const updater::Update& update) {
  log_.Infof("Verify asset: {}", update.Asset->LocalPath);
  return context.Verify(update);
}

Result<void> Updater::apply(Context& context, const updater::Update& update,
                            const UpdateOptions& options, const HeldDir& download,
                            const fs::path& tmp_dir) {
  log_.Info("Before apply");
  RETURN_IF_ERROR(context.BeforeApply(update));
  // The user may have taken long, and the archive is about to be opened by its path again.
  RETURN_IF_ERROR(download.CheckInPlace());

  log_.Info("Applying update");
  if (Result<void> applied = context.Apply(update, options, tmp_dir); !applied) {
    log_.Infof("Apply error: {}", applied.error());
    return applied;
  }

  log_.Info("After apply");
  return context.AfterApply(update);
}

void Updater::report(Context& context, const Outcome& outcome, const UpdateOptions& options) {
  if (outcome.result) {
    if (outcome.update) context.ReportSuccess(outcome.update, options);
    return;
  }
  const auto* failure = outcome.result.error().As<UpdateError>();
  if (failure != nullptr && (failure->IsCancel() || failure->IsGUIBusy())) return;
  context.ReportError(outcome.result.error(), outcome.update, options);
}

// A setting that could not be saved is reported at once, and the run goes on.
void Updater::ReportUnsaved(Context& context, const std::string& message,
                            const updater::Update& update, const UpdateOptions& options) {
  log_.Warningf("{}", message);
  context.ReportError(Error(UpdateError{ErrorType::kConfig, Error(message)}), update, options);
}

}  // namespace updater
