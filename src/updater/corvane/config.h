#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "base/error.h"
#include "base/unique_fd.h"
#include "updater/command/command.h"
#include "updater/corvane/host.h"
#include "updater/interfaces.h"

namespace corvane {

// The settings store, and what is known of the installation. For one thread at a time.
//
// Other runs share the settings file, so each change is saved at once, on top of what the file then
// holds. A change that cannot be saved still holds in memory, until another run changes that value.
class Config final : public updater::Config {
 public:
  Config(const Host& host, std::string app_name, std::filesystem::path path_to_corvane,
         bool ignore_snooze)
      : host_(host),
        appName_(std::move(app_name)),
        pathToCorvane_(std::move(path_to_corvane)),
        ignoreSnooze_(ignore_snooze) {}

  // Takes over what has changed in the file. After a failure the settings are as they were.
  [[nodiscard]] Result<void> load();

  void Reload() override { (void)load(); }
  std::string GetInstallID() const override { return store_.InstallID; }
  std::string GetLastAppliedVersion() const override { return store_.LastAppliedVersion; }
  UpdateAuto GetUpdateAuto() const override { return {store_.Auto, store_.AutoSet}; }
  bool GetUpdateAutoOverride() const override { return autoOverride_; }
  // True whenever it cannot tell, so that a fresh installation does not check at once.
  bool IsLastUpdateCheckTimeRecent(base::Duration age) const override;
  Result<void> SetInstallID(const std::string& install_id) override;
  Result<void> SetLastAppliedVersion(const std::string& version) override;
  void SetLastUpdateCheckTime() override;
  Result<void> SetUpdateAuto(bool enabled) override;
  // Never saved.
  Result<void> SetUpdateAutoOverride(bool enabled) override;

  // The bundle that this program was started from; empty if there is none.
  std::filesystem::path destinationPath() const;
  // The product's command-line program.
  const std::filesystem::path& corvanePath() const { return pathToCorvane_; }
  // macOS needs none.
  static std::filesystem::path notifyProgram() { return {}; }
  [[nodiscard]] Result<command::Program> promptProgram() const;
  // Asks the product's command-line program. Empty if it cannot tell.
  std::string corvaneVersion() const;
  // Runs three programs to find out. What they cannot tell is left empty.
  updater::UpdateOptions updaterOptions() const;

 private:
  struct Store {
    std::string InstallID;
    bool Auto = false;
    bool AutoSet = false;
    std::string LastAppliedVersion;
  };

  // config.cc
  Result<std::filesystem::path> path() const;
  Result<std::filesystem::path> updateCheckTouchPath() const;
  Result<void> loadFromPath(const std::filesystem::path& path);
  Result<void> save(const std::function<void(Store&)>& change);
  Result<base::UniqueFd> LockFolder() const;
  Result<void> saveToPath(const std::filesystem::path& path) const;

  // installation.cc
  std::filesystem::path execPath() const;
  std::string osVersion() const;
  static std::string osArch();

  const Host& host_;
  std::string appName_;
  std::filesystem::path pathToCorvane_;
  bool ignoreSnooze_;
  Store store_;
  Store stored_;  // What the file held when it was last read or written.
  bool autoOverride_ = false;
};

}  // namespace corvane
