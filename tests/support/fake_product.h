/*
 * Plays four roles for the updater engine in one object: context, configuration, update source and
 * user interface. A test sets the public fields, runs the engine, and then reads steps, reports
 * and prompted. Many of the overrides go through Step, which is where recording, callbacks and
 * failures happen; others just return a field or do nothing.
 */
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "updater/interfaces.h"
#include "updater/util/file.h"
#include "updater/util/unzip.h"

namespace test {

// A product for the engine to update. It really replaces its bundle, notes each step that is taken,
// and fails the ones that it is told to.
class FakeProduct final : public updater::Context,
                          public updater::Config,
                          public updater::UpdateSource,
                          public updater::UpdateUI {
  using Update = updater::Update;
  using Options = updater::UpdateOptions;
  using Response = updater::UpdatePromptResponse;

 public:
  FakeProduct(const std::filesystem::path& dir, base::Log& log)
      : bundle(dir / "A.app"), app_state(dir / "app-state.json"), log_(log) {}

  const std::filesystem::path bundle;
  const std::filesystem::path app_state;

  // While this is empty, FindUpdate succeeds without an update.
  std::optional<Update> offer;
  std::optional<Response> answer = Response{.Action = updater::kActionApply};
  std::string failing;                         // The step that fails, with "broken".
  std::function<void(const std::string&)> on;  // Called at each step.
  bool check_command = false;
  bool recent = true;
  bool auto_override = false;
  UpdateAuto automatic;
  std::string install_id;

  std::vector<std::string> steps;
  std::vector<std::string> reports;
  updater::UpdatePromptOptions prompted;

  std::string Description() const override { return "fake"; }
  Result<std::optional<Update>> FindUpdate(const Options&) override {
    RETURN_IF_ERROR(Step("FindUpdate"));
    return offer;
  }

  Result<std::optional<Response>> UpdatePrompt(
      const Update&, const Options&, const updater::UpdatePromptOptions& options) override {
    // Kept before the step is taken, so a prompt that is told to fail still shows which options it
    // was given.
    prompted = options;
    RETURN_IF_ERROR(Step("UpdatePrompt"));
    return answer;
  }

  void Reload() override {}
  std::string GetInstallID() const override { return install_id; }
  std::string GetLastAppliedVersion() const override { return ""; }
  UpdateAuto GetUpdateAuto() const override { return automatic; }
  bool GetUpdateAutoOverride() const override { return auto_override; }
  bool IsLastUpdateCheckTimeRecent(base::Duration) const override { return recent; }
  // The id is stored first, so it stays changed even when this step fails.
  Result<void> SetInstallID(const std::string& id) override {
    install_id = id;
    return Step("SetInstallID");
  }
  Result<void> SetLastAppliedVersion(const std::string&) override { return {}; }
  // There is no way to return an error here, so naming this step in failing has no effect on the
  // caller.
  void SetLastUpdateCheckTime() override { (void)Step("SetLastUpdateCheckTime"); }
  Result<void> SetUpdateAuto(bool enabled) override {
    // The choice is kept even if the step fails, and set becomes true for either value of enabled.
    automatic = {.enabled = enabled, .set = true};
    return Step("SetUpdateAuto");
  }
  Result<void> SetUpdateAutoOverride(bool) override { return {}; }

  Options UpdateOptions() override { return {.Version = "1.0.0", .DestinationPath = bundle}; }
  Result<void> BeforeUpdatePrompt(const Update&, const Options&) override {
    return Step("BeforeUpdatePrompt");
  }
  bool IsCheckCommand() const override { return check_command; }
  std::filesystem::path GetAppStatePath() const override { return app_state; }
  UpdateUI& GetUpdateUI() override { return *this; }
  Result<void> Verify(const Update&) override { return Step("Verify"); }
  Result<void> BeforeApply(const Update&) override { return Step("BeforeApply"); }
  // Needs an update with an Asset whose LocalPath names the zip. A failure of the step returns
  // before the bundle is touched.
  Result<void> Apply(const Update& update, const Options&,
                     const std::filesystem::path& tmp_dir) override {
    RETURN_IF_ERROR(Step("Apply"));
    // Asks only whether the unpacked content is a real directory, so a test's zip needs no
    // signature or particular files.
    const auto check = [](const auto& content, const auto&) { return util::IsDirReal(content); };
    return util::UnzipOver(update.Asset->LocalPath, bundle.filename(), bundle, check, tmp_dir,
                           log_);
  }
  Result<void> AfterApply(const Update&) override { return Step("AfterApply"); }
  void ReportAction(const Response& response, const std::optional<Update>&,
                    const Options&) override {
    // Actions, error messages and "success" share one list, which keeps the order in which they
    // were reported.
    reports.push_back(response.Action);
    (void)Step("ReportAction");
  }
  void ReportError(const Error& error, const std::optional<Update>&, const Options&) override {
    reports.push_back(error.message());
  }
  void ReportSuccess(const std::optional<Update>&, const Options&) override {
    reports.push_back("success");
  }
  // The name of the step tells whether an update was passed.
  void AfterUpdateCheck(const std::optional<Update>& update) override {
    (void)Step(update ? "AfterUpdateCheck with update" : "AfterUpdateCheck");
  }
  void DeepClean() override {}

 private:
  // The name is recorded before the callback runs, and failing is compared after it. A callback
  // can therefore find the current step at the end of steps, and can still make that very step
  // fail by setting failing to its name.
  Result<void> Step(const std::string& name) {
    steps.push_back(name);
    if (on) on(name);
    if (name == failing) return Fail("broken");
    return {};
  }

  // Only a reference, so the log must outlive the product.
  base::Log& log_;
};

}  // namespace test
