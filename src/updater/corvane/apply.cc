// Puts a verified archive in the place of the installed bundle.

#include <chrono>

#include "base/scope_guard.h"
#include "base/system_error.h"
#include "updater/corvane/context.h"
#include "updater/util/dir_lock.h"
#include "updater/util/file.h"
#include "updater/util/move.h"
#include "updater/util/unzip.h"

namespace corvane {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// How long another run's extraction, swap and privileged install are waited for.
constexpr base::Duration kLongestApply = 5min;

std::unexpected<Error> FailReplaced(const fs::path& bundle) {
  return Fail("{} has been replaced since this run began", bundle.native());
}

Result<void> CheckNotReplaced(const Result<base::OpenFile>& installed, const fs::path& bundle) {
  if (!installed && !base::HasErrno(installed.error(), ENOENT)) return Fail(installed.error());
  // A bundle that was missing must be missing still.
  ASSIGN_OR_RETURN(const bool same,
                   installed ? util::IsInPlace(*installed) : !util::LinkStatus(bundle));
  if (!same) return FailReplaced(bundle);
  return {};
}

// A privileged install may rewrite the bundle where it stands, which shows only in the version.
Result<void> CheckSameVersion(const Config& config, const updater::UpdateOptions& options) {
  const std::string version = config.corvaneVersion();
  if (version.empty() || options.Version.empty() || version == options.Version) return {};
  return FailReplaced(options.DestinationPath);
}

Result<void> apply(const fs::path& archive, const fs::path& bundle, const util::ContentCheck& check,
                   const fs::path& tmp_dir, base::Log& log) {
  return util::UnzipOver(archive, bundle.filename(), bundle, check, tmp_dir, log);
}

// `installed` is the bundle that it is to replace, as this run found it.
Result<void> InstallPrivileged(const fs::path& corvane, const fs::path& archive,
                               const fs::path& bundle, const Result<base::OpenFile>& installed,
                               const util::ContentCheck& check, base::Log& log) {
  log.Infof(
      "The error was a problem renaming (moving) the app, let's trying installing the app via "
      "corvane install --components=app which has more privileges");
  const base::ScopeGuard remove_dir([&] { util::RemoveFileAtPath(util::ExtractionDir(archive)); });
  ASSIGN_OR_RETURN(const fs::path dir, util::UnzipPath(archive, log));
  const fs::path content = dir / bundle.filename();
  RETURN_IF_ERROR(check(content, bundle));

  const std::string source_flag = fmt::format("--source-path={}", content.native());
  const command::RunResult run =
      command::Exec(corvane, {"install", "--components=app", source_flag}, 60s, log);
  if (!run.outcome) {
    log.Errorf("Error trying to install the app (privileged): {}", run.outcome.error());
    return run.outcome;
  }
  // That program promises only that the bundle is in place. Its writes go through descriptors of
  // its own, and a flush learns of their failures only through one that was opened before them.
  if (!installed) return Fail(installed.error());
  return util::FlushFileSystem(*installed);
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

  // The check comes last before the swap, and the lock keeps other runs from swapping in between.
  // Without it this run swaps nothing, and hands nothing to the privileged install.
  ASSIGN_OR_RETURN(const base::UniqueFd lock, util::LockDir(bundle, kLongestApply, host_.clock));
  const auto check = [&](const fs::path& source, const fs::path& destination) -> Result<void> {
    RETURN_IF_ERROR(util::IsDirReal(source));
    return CheckNotReplaced(installed_, destination);
  };
  if (Result<void> applied = apply(archive, bundle, check, tmp_dir, log_); !applied) {
    const auto* rename = applied.error().As<util::RenameError>();
    if (rename == nullptr || rename->from != host_.settings.privileged_bundle) return applied;
    RETURN_IF_ERROR(CheckSameVersion(config_, options));
    RETURN_IF_ERROR(
        InstallPrivileged(config_.corvanePath(), archive, bundle, installed_, check, log_));
  }
  UpdateSpotlight(bundle, host_);
  RemoveQuarantine(bundle, host_);
  return {};
}

}  // namespace corvane
