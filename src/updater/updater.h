#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/clock.h"
#include "base/duration.h"
#include "base/error.h"
#include "base/log.h"
#include "updater/held_dir.h"
#include "updater/interfaces.h"
#include "updater/protocol.h"

namespace updater {

inline constexpr base::Duration DefaultTickDuration = std::chrono::hours(1);

// How one whole run went.
struct [[nodiscard]] Outcome {
  // Absent when the source failed, when no update is needed, and when the user is busy.
  std::optional<Update> update;
  Result<void> result;
};

// What CheckAndDownload found.
struct Download {
  bool updateAvailable = false;
  bool updateWasDownloaded = false;  // False when an earlier download was found.

  bool operator==(const Download&) const = default;
};

// The update engine. One thread at a time may call it, and every call blocks until it is done.
//
// Archives are kept in per-update directories: private ones in the system's temporary directory,
// which later runs recognise by their names. One that another run is using is left alone.
class Updater {
 public:
  // All four must outlive it.
  Updater(UpdateSource& source, Config& config, base::Log& log,
          base::Clock& clock = base::SystemClock())
      : source_(source), config_(config), log_(log), clock_(clock) {}

  Config& config() { return config_; }

  // The time between periodic runs, from which it tells how long a busy user has been waited for.
  void SetTickDuration(base::Duration duration) { tickDuration_ = duration; }

  // One whole run: find, download, decide or ask, verify, apply and report.
  Outcome Update(Context& context);

  // The steps of a run on their own. None shows the update prompt or waits for an idle user.

  [[nodiscard]] Result<bool> NeedUpdate(Context& context);
  // Leaves a verified archive for ApplyDownloaded.
  [[nodiscard]] Result<Download> CheckAndDownload(Context& context);
  // Checks that archive again, applies it and reports. Succeeds only if it was applied.
  [[nodiscard]] Result<void> ApplyDownloaded(Context& context);

  // The path of an earlier download; empty if there is none.
  [[nodiscard]] static Result<std::filesystem::path> FindDownloadedAsset(
      const std::string& asset_name);
  // Removes this user's per-update directories.
  [[nodiscard]] Result<void> CleanupPreviousUpdates();
  // Removes one.
  void Cleanup(const std::filesystem::path& tmp_dir);

 private:
  // Steps that take an update for granted also take its asset for granted.

  // updater.cc
  Outcome update(Context& context, const UpdateOptions& options);
  Result<void> DownloadAndApply(Context& context, updater::Update& update,
                                const UpdateOptions& options);
  Result<std::optional<updater::Update>> checkForUpdate(Context& context,
                                                        const UpdateOptions& options);
  Result<void> downloadAsset(std::optional<Asset>& asset, const std::filesystem::path& tmp_dir);
  Result<void> Verify(Context& context, const updater::Update& update);
  Result<void> apply(Context& context, const updater::Update& update, const UpdateOptions& options,
                     const HeldDir& download, const std::filesystem::path& tmp_dir);
  static void report(Context& context, const Outcome& outcome, const UpdateOptions& options);
  void ReportUnsaved(Context& context, const std::string& message, const updater::Update& update,
                     const UpdateOptions& options);

  // decision.cc
  Result<void> Decide(Context& context, const updater::Update& update,
                      const UpdateOptions& options);
  Result<UpdatePromptResponse> promptForUpdateAction(Context& context,
                                                     const updater::Update& update,
                                                     const UpdateOptions& options);
  bool checkUserActive(Context& context);
  bool HasWaitedLongEnough() const;

  // one_shot.cc
  Result<void> applyDownloaded(Context& context, std::optional<updater::Update>& update,
                               const UpdateOptions& options);

  // update_dirs.cc
  static Result<void> CheckAssetName(const std::string& name);
  Result<HeldDir> tempDir();
  static Result<std::optional<HeldDir>> HoldDownload(const std::string& asset_name);
  void TryCleanupPreviousUpdates();

  UpdateSource& source_;
  Config& config_;
  base::Log& log_;
  base::Clock& clock_;
  int64_t guiBusyCount_ = 0;  // How many checks in a row found the user busy.
  base::Duration tickDuration_ = DefaultTickDuration;
};

}  // namespace updater
