#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/duration.h"
#include "base/error.h"
#include "updater/protocol.h"

// All that the engine knows of a product. It calls these on the thread of the run.
namespace updater {

// Where releases are found.
class UpdateSource {
 public:
  virtual ~UpdateSource() = default;

  virtual std::string Description() const = 0;
  // Nothing if nothing is offered.
  [[nodiscard]] virtual Result<std::optional<Update>> FindUpdate(const UpdateOptions& options) = 0;
};

// Asks the user.
class UpdateUI {
 public:
  virtual ~UpdateUI() = default;

  // Nothing if there was no answer.
  [[nodiscard]] virtual Result<std::optional<UpdatePromptResponse>> UpdatePrompt(
      const Update& update, const UpdateOptions& options,
      const UpdatePromptOptions& prompt_options) = 0;
};

// The stored settings.
class Config {
 public:
  struct UpdateAuto {
    bool enabled = false;
    bool set = false;  // Whether the user has ever chosen.
  };

  virtual ~Config() = default;

  // Takes in what other runs have saved. If that cannot be read, the settings stay as they are.
  virtual void Reload() = 0;

  virtual std::string GetInstallID() const = 0;
  virtual std::string GetLastAppliedVersion() const = 0;
  virtual UpdateAuto GetUpdateAuto() const = 0;
  // True forces a prompt although updates are automatic.
  virtual bool GetUpdateAutoOverride() const = 0;
  // Whether the last check is younger than `age`.
  virtual bool IsLastUpdateCheckTimeRecent(base::Duration age) const = 0;

  [[nodiscard]] virtual Result<void> SetInstallID(const std::string& install_id) = 0;
  [[nodiscard]] virtual Result<void> SetLastAppliedVersion(const std::string& version) = 0;
  // Records that a check starts now.
  virtual void SetLastUpdateCheckTime() = 0;
  [[nodiscard]] virtual Result<void> SetUpdateAuto(bool enabled) = 0;
  [[nodiscard]] virtual Result<void> SetUpdateAutoOverride(bool enabled) = 0;
};

// The product's steps of a run, here in the order in which a run reaches them.
class Context {
 public:
  virtual ~Context() = default;

  virtual updater::UpdateOptions UpdateOptions() = 0;

  // After the download. A failure ends the run as it is, not as an UpdateError.
  [[nodiscard]] virtual Result<void> BeforeUpdatePrompt(const Update& update,
                                                        const updater::UpdateOptions& options) = 0;
  // Whether the user started this run, which then does not wait for the user to be idle.
  virtual bool IsCheckCommand() const = 0;
  // The file in which the desktop application says whether the user is active.
  virtual std::filesystem::path GetAppStatePath() const = 0;
  virtual UpdateUI& GetUpdateUI() = 0;

  // Checks the signature of the file at the asset's LocalPath. Nothing is applied without it.
  [[nodiscard]] virtual Result<void> Verify(const Update& update) = 0;

  [[nodiscard]] virtual Result<void> BeforeApply(const Update& update) = 0;
  // Replaces the installed bundle. The old one may be moved into `tmp_dir`.
  [[nodiscard]] virtual Result<void> Apply(const Update& update,
                                           const updater::UpdateOptions& options,
                                           const std::filesystem::path& tmp_dir) = 0;
  [[nodiscard]] virtual Result<void> AfterApply(const Update& update) = 0;

  // Reports keep their failures to themselves.
  virtual void ReportAction(const UpdatePromptResponse& response,
                            const std::optional<Update>& update,
                            const updater::UpdateOptions& options) = 0;
  virtual void ReportError(const Error& error, const std::optional<Update>& update,
                           const updater::UpdateOptions& options) = 0;
  virtual void ReportSuccess(const std::optional<Update>& update,
                             const updater::UpdateOptions& options) = 0;

  // After every periodic run, whatever its outcome. May end the process.
  virtual void AfterUpdateCheck(const std::optional<Update>& update) = 0;

  // Not called by the engine.
  virtual void DeepClean() = 0;
};

}  // namespace updater
