#include "updater/corvane/context.h"

#include <chrono>
#include <cstdlib>

#include "updater/corvane/dirs.h"
#include "updater/fernlock/verify.h"

namespace corvane {

using namespace std::chrono_literals;

namespace {

Result<bool> checkInUse(const Config& config, base::Log& log) {
  bool in_use = false;
  RETURN_IF_ERROR(command::ExecForJSON(config.corvanePath(), {"update", "check-in-use"},
                                       {{"in_use", &in_use}}, 60s, log));
  return in_use;
}

}  // namespace

updater::UpdateOptions Context::UpdateOptions() {
  // Before its version is asked for, so that no replacement can slip in between unnoticed.
  installed_ = base::OpenFile::Open(config_.destinationPath(), O_RDONLY | O_DIRECTORY);
  return config_.updaterOptions();
}

std::filesystem::path Context::GetAppStatePath() const {
  // The desktop application's own folder, whatever this program's app name is.
  return Dir("corvane").value_or("") / "app-state.json";
}

Result<void> Context::Verify(const updater::Update& update) {
  if (!update.Asset) return Fail("No asset");
  return updater::fernlock::VerifyDetachedFileAtPath(
      update.Asset->LocalPath, update.Asset->Signature, host_.settings.validCodeSigningKIDs, log_);
}

Result<void> Context::BeforeApply(const updater::Update& /*update*/) {
  const Result<bool> in_use = checkInUse(config_, log_);
  if (!in_use) log_.Warningf("Error trying to check in use: {}", in_use.error());
  if (in_use.value_or(false) && PausedPrompt()) return Fail("Canceled by user from paused prompt");
  return {};
}

void Context::AfterUpdateCheck(const std::optional<updater::Update>& update) {
  if (!update) return;
  log_.Infof("Exiting for restart");
  host_.clock.Sleep(2s);
  // Not exit(), which would destroy statics under the main thread. Nothing is buffered.
  std::_Exit(EXIT_SUCCESS);
}

}  // namespace corvane
