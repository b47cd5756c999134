#pragma once

#include <filesystem>
#include <optional>

#include "base/error.h"
#include "base/log.h"
#include "base/open_file.h"
#include "updater/corvane/config.h"
#include "updater/corvane/host.h"
#include "updater/interfaces.h"

namespace corvane {

// The product's side of an update. For one thread at a time.
class Context final : public updater::Context, public updater::UpdateUI {
 public:
  // Both references must outlive it.
  Context(const Host& host, const Config& config, bool is_check_command)
      : host_(host), log_(host.log), config_(config), isCheckCommand_(is_check_command) {}

  base::Log& GetLog() const { return log_; }

  // context.cc
  // Begins a run, and notes which bundle is installed.
  updater::UpdateOptions UpdateOptions() override;
  Result<void> BeforeUpdatePrompt(const updater::Update& /*update*/,
                                  const updater::UpdateOptions& /*options*/) override {
    return {};
  }
  bool IsCheckCommand() const override { return isCheckCommand_; }
  std::filesystem::path GetAppStatePath() const override;
  UpdateUI& GetUpdateUI() override { return *this; }
  Result<void> Verify(const updater::Update& update) override;
  // Fails only if files are in use and the user then chooses to wait.
  Result<void> BeforeApply(const updater::Update& update) override;
  // With an update, ends the process, so that the supervisor starts the new version.
  void AfterUpdateCheck(const std::optional<updater::Update>& update) override;
  void DeepClean() override {}

  // prompt.cc
  Result<std::optional<updater::UpdatePromptResponse>> UpdatePrompt(
      const updater::Update& update, const updater::UpdateOptions& options,
      const updater::UpdatePromptOptions& prompt_options) override;
  // Tells the user that files are in use. True cancels the update; a broken prompt never does.
  bool PausedPrompt();

  // apply.cc
  // Replaces only the bundle that the run began with: any other may be newer than `update`.
  Result<void> Apply(const updater::Update& update, const updater::UpdateOptions& options,
                     const std::filesystem::path& tmp_dir) override;

  // restart.cc
  // Stops the product and opens it again. The update is applied whatever happens, so never fails.
  Result<void> AfterApply(const updater::Update& update) override;

  // report.cc
  void ReportAction(const updater::UpdatePromptResponse& response,
                    const std::optional<updater::Update>& update,
                    const updater::UpdateOptions& options) override;
  void ReportError(const Error& error, const std::optional<updater::Update>& update,
                   const updater::UpdateOptions& options) override;
  void ReportSuccess(const std::optional<updater::Update>& update,
                     const updater::UpdateOptions& options) override;

 private:
  const Host& host_;
  base::Log& log_;
  const Config& config_;
  bool isCheckCommand_;
  Result<base::OpenFile> installed_ = Fail("No run has begun");  // The bundle, as the run found it.
};

}  // namespace corvane
