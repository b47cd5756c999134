// The settings file and the time of the last check.

#include "updater/corvane/config.h"

#include <chrono>

#include "base/open_file.h"
#include "base/system_error.h"
#include "platform/json.h"
#include "updater/corvane/dirs.h"
#include "updater/util/dir_lock.h"
#include "updater/util/file.h"
#include "updater/util/safe_write.h"

namespace corvane {

namespace fs = std::filesystem;
namespace json = platform::json;

namespace {

// How long another run's save is waited for.
constexpr std::chrono::seconds kLongestSave{5};

// 2026-03-01 09:30:00.250000000 +0100 CET
std::string Describe(base::Clock::WallTime time) {
  const base::Duration fraction = time - std::chrono::floor<std::chrono::seconds>(time);
  return fmt::format("{}.{:09} {}", base::FormatLocalTime(time, "%Y-%m-%d %H:%M:%S"),
                     fraction.count(), base::FormatLocalTime(time, "%z %Z"));
}

}  // namespace

Result<fs::path> Config::path() const {
  ASSIGN_OR_RETURN(const fs::path dir, Dir(appName_));
  return dir / "updater.json";
}

Result<fs::path> Config::updateCheckTouchPath() const {
  ASSIGN_OR_RETURN(const fs::path dir, Dir(appName_));
  return dir / "updater.last";
}

Result<void> Config::load() {
  // Without a place for settings there are none; saving will tell why.
  const Result<fs::path> file = path();
  return file ? loadFromPath(*file) : Result<void>();
}

Result<void> Config::loadFromPath(const fs::path& path) {
  Result<base::OpenFile> file = base::OpenFile::Open(path);
  if (!file) return Fail("Unable to open config file: {}", file.error());
  ASSIGN_OR_RETURN(const std::string text, base::ReadAll(*file));
  Store store;
  RETURN_IF_ERROR(json::DecodeFirst(text, {{"installId", &store.InstallID},
                                           {"auto", &store.Auto},
                                           {"autoSet", &store.AutoSet},
                                           {"lastAppliedVersion", &store.LastAppliedVersion}}));

  // Value by value, so that one of ours that could not be saved stays.
  if (store.InstallID != stored_.InstallID) store_.InstallID = store.InstallID;
  if (store.Auto != stored_.Auto || store.AutoSet != stored_.AutoSet) {
    store_.Auto = store.Auto;
    store_.AutoSet = store.AutoSet;
  }
  if (store.LastAppliedVersion != stored_.LastAppliedVersion) {
    store_.LastAppliedVersion = store.LastAppliedVersion;
  }
  stored_ = std::move(store);
  return {};
}

Result<void> Config::save(const std::function<void(Store&)>& change) {
  const Result<base::UniqueFd> lock = LockFolder();
  Reload();
  change(store_);
  RETURN_IF_ERROR(lock);  // Only now: the change holds in memory either way.
  ASSIGN_OR_RETURN(const fs::path file, path());
  RETURN_IF_ERROR(saveToPath(file));
  stored_ = store_;
  return {};
}

// Makes the settings folder, and keeps other runs from saving between our reading and writing.
Result<base::UniqueFd> Config::LockFolder() const {
  ASSIGN_OR_RETURN(const fs::path file, path());
  RETURN_IF_ERROR(util::MakeParentDirs(file, 0700, host_.log));
  // A lock that another user holds does not keep the user's own choice from being saved.
  return util::LockDir(file.parent_path(), kLongestSave, host_.clock).value_or(base::UniqueFd());
}

Result<void> Config::saveToPath(const fs::path& path) const {
  const Result<std::string> text = json::Encode({{"installId", store_.InstallID},
                                                 {"auto", store_.Auto},
                                                 {"autoSet", store_.AutoSet},
                                                 {"lastAppliedVersion", store_.LastAppliedVersion}},
                                                json::Layout::kIndented);
  if (!text) return Fail("Error marshaling config: {}", text.error());
  return util::File(path, *text, 0600).Save(host_.log);
}

Result<void> Config::SetInstallID(const std::string& install_id) {
  return save([&](Store& store) { store.InstallID = install_id; });
}

Result<void> Config::SetLastAppliedVersion(const std::string& version) {
  return save([&](Store& store) { store.LastAppliedVersion = version; });
}

Result<void> Config::SetUpdateAuto(bool enabled) {
  return save([&](Store& store) {
    store.Auto = enabled;
    store.AutoSet = true;
  });
}

Result<void> Config::SetUpdateAutoOverride(bool enabled) {
  autoOverride_ = enabled;
  return {};
}

bool Config::IsLastUpdateCheckTimeRecent(base::Duration age) const {
  const Result<fs::path> file = updateCheckTouchPath();
  if (!file) {
    host_.log.Errorf("Error getting check path: {}", file.error());
    return true;
  }
  const Result<base::Clock::WallTime> last = util::FileModTime(*file);
  if (!last) {
    if (base::HasErrno(last.error(), ENOENT)) {
      host_.log.Infof("No last update time");
    } else {
      host_.log.Errorf("Error getting last update time: {}", last.error());
    }
    return true;
  }
  const bool recent = host_.clock.Now() - *last < age;
  host_.log.Debugf("Last update time (is recent? {}): {}", recent, Describe(*last));
  return recent;
}

void Config::SetLastUpdateCheckTime() {
  const Result<fs::path> file = updateCheckTouchPath();
  if (!file) {
    host_.log.Errorf("Error getting check path: {}", file.error());
    return;
  }
  if (const Result<void> touched = util::Touch(*file); !touched) {
    host_.log.Errorf("Error setting last update time: {}", touched.error());
    return;
  }
  host_.log.Debugf("Set last update time");
}

}  // namespace corvane
