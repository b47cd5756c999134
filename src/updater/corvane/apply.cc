// Puts a verified archive in the place of the installed bundle.

#include <chrono>

#include "base/scope_guard.h"
#include "updater/corvane/context.h"
#include "updater/util/file.h"
#include "updater/util/move.h"
#include "updater/util/unzip.h"

namespace corvane {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

Result<void> check(const fs::path& source, const fs::path& /*destination*/) {
  return util::IsDirReal(source);
}

Result<void> apply(const fs::path& archive, const fs::path& bundle, const fs::path& tmp_dir,
                   base::Log& log) {
  return util::UnzipOver(archive, bundle.filename(), bundle, check, tmp_dir, log);
}

Result<void> InstallPrivileged(const fs::path& corvane, const fs::path& archive,
                               const fs::path& bundle, base::Log& log) {
  log.Infof(
      "The error was a problem renaming (moving) the app, let's trying installing the app via "
      "corvane install --components=app which has more privileges");
  const base::ScopeGuard remove_dir([&] { util::RemoveFileAtPath(util::ExtractionDir(archive)); });
  ASSIGN_OR_RETURN(const fs::path dir, util::UnzipPath(archive, log));

  const std::string source_flag =
      fmt::format("--source-path={}", (dir / bundle.filename()).native());
  const command::RunResult run =
      command::Exec(corvane, {"install", "--components=app", source_flag}, 60s, log);
  if (!run.outcome) {
    log.Errorf("Error trying to install the app (privileged): {}", run.outcome.error());
  }
  return run.outcome;
}

void UpdateSpotlight(const fs::path& bundle, const Host& host) {
  host.log.Debugf("Updating spotlight: {}", bundle.native());
  const command::RunResult run =
      command::Exec(host.settings.system_bin_dir / "mdimport", {bundle}, 20s, host.log);
  if (!run.outcome) {
    host.log.Warningf("Error trying to update spotlight: {}, ({})", run.outcome.error(),
                      run.CombinedOutput());
  }
}

void RemoveQuarantine(const fs::path& bundle, const Host& host) {
  host.log.Debugf("Remove quarantine: {}", bundle.native());
  const command::RunResult run =
      command::Exec(host.settings.system_bin_dir / "xattr", {"-d", "com.apple.quarantine", bundle},
                    20s, host.log);
  if (!run.outcome) {
    host.log.Warningf("Error trying to remove quarantine: {}, ({})", run.outcome.error(),
                      run.CombinedOutput());
  }
}

}  // namespace

Result<void> Context::Apply(const updater::Update& update, const updater::UpdateOptions& options,
                            const fs::path& tmp_dir) {
  if (!update.Asset) return Fail("No asset");
  const fs::path archive = update.Asset->LocalPath;
  const fs::path bundle = options.DestinationPath;

  if (Result<void> applied = apply(archive, bundle, tmp_dir, log_); !applied) {
    const auto* rename = applied.error().As<util::RenameError>();
    if (rename == nullptr || rename->from != host_.settings.privileged_bundle) return applied;
    RETURN_IF_ERROR(InstallPrivileged(config_.corvanePath(), archive, bundle, log_));
  }
  UpdateSpotlight(bundle, host_);
  RemoveQuarantine(bundle, host_);
  return {};
}

}  // namespace corvane
