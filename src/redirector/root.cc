#include "redirector/root.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace redirector {
namespace {

constexpr std::chrono::seconds kCacheLifetime(5);
constexpr std::string_view kCvfsType = "cvfuse";
constexpr std::string_view kNotRunning = "CVFS_NOT_RUNNING";

constexpr auto kListedNames = std::to_array<std::string_view>({"private", "public", "team"});

// These resolve, but are never listed.
constexpr auto kControlNames = std::to_array<std::string_view>({
    ".cvfs_error",
    ".cvfs_status",
    ".cvfs_metrics",
    ".cvfs_profiles",
    "cvfs.error.txt",
    "cvfs.nologin.txt",
    ".cvfs_edit_history",
    ".cvfs_reset_caches",
    ".cvfs_open_file_count",
    ".cvfs_enable_debug_server",
    ".cvfs_disable_debug_server",
    ".cvfs_enable_auto_journals",
    ".cvfs_disable_auto_journals",
    ".cvfs_enable_block_prefetching",
    ".cvfs_disable_block_prefetching",
});

bool IsFixedName(std::string_view name) {
  return std::ranges::find(kListedNames, name) != kListedNames.end() ||
         std::ranges::find(kControlNames, name) != kControlNames.end();
}

std::unexpected<Error> NotFound() { return std::unexpected(Error("not found", ENOENT)); }

}  // namespace

root::root(RunMode mode, System system) : mode_(mode), system_(std::move(system)) {}

Result<symlink> root::Lookup(uid_t caller, std::string_view name) {
  if (shutdownCh_) return NotFound();

  const Result<std::string> mountpoint = findCVFSMount(caller);
  if (!mountpoint) {
    if (name == kNotRunning) return symlink{"/dev/null"};
    return std::unexpected(mountpoint.error());
  }
  if (!IsFixedName(name)) return NotFound();
  return symlink{(std::filesystem::path(*mountpoint) / name).lexically_normal()};
}

Result<Listing> root::ReadDirAll(uid_t caller) {
  if (shutdownCh_) return Listing();

  const Result<std::string> mountpoint = findCVFSMount(caller);
  if (mountpoint) return kListedNames;
  if (mountpoint.error().number() == ENOENT) return Listing(&kNotRunning, 1);
  return std::unexpected(mountpoint.error());
}

Result<std::string> root::findCVFSMount(uid_t uid) {
  if (uid == 0) return NotFound();
  if (std::string cached = getCachedMountpoint(uid); !cached.empty()) return cached;

  Result<std::string> mountpoint = SearchVolumes(uid);
  if (mountpoint) {
    const std::scoped_lock lock(lock_);
    mountpointCache_[uid] = {.mountpoint = *mountpoint, .time = system_.now()};
  }
  return mountpoint;
}

Result<std::string> root::SearchVolumes(uid_t uid) {
  const Result<User> user = system_.lookup_user(uid);
  if (!user) return std::unexpected(user.error());
  const Result<std::vector<mounts::Volume>> volumes = getMountedVolumes();
  if (!volumes) return std::unexpected(volumes.error());

  const std::string owner = std::to_string(user->uid);
  std::vector<std::string> paths;
  for (const mounts::Volume& volume : *volumes) {
    if (volume.Type == kCvfsType && volume.Owner == owner) paths.push_back(volume.Path);
  }
  std::ranges::sort(paths);

  for (const std::string& path : paths) {
    if (mountpointMatchesRunmode(path, mode_.runmodeStr) ||
        mountpointMatchesRunmode(path, mode_.runmodeStrFancy)) {
      return path;
    }
  }
  return NotFound();
}

std::string root::getCachedMountpoint(uid_t uid) const {
  const std::shared_lock lock(lock_);
  const auto found = mountpointCache_.find(uid);
  if (found == mountpointCache_.end()) return {};
  const cacheEntry& entry = found->second;
  return system_.now() - entry.time <= kCacheLifetime ? entry.mountpoint : std::string();
}

Result<std::vector<mounts::Volume>> root::getMountedVolumes() {
  const std::scoped_lock lock(getMountsLock_);
  return system_.list_volumes();
}

root newRoot() {
  const char* setting = std::getenv(kRunModeVariable);
  return root(RunModeFor(setting == nullptr ? "" : setting));
}

bool mountpointMatchesRunmode(std::string_view mountpoint, std::string_view runmode) {
  const size_t start = mountpoint.find(runmode);
  if (start == std::string_view::npos) return false;
  const std::string_view rest = mountpoint.substr(start + runmode.size());
  return rest.empty() || rest.front() == '/' || rest.front() == ' ';
}

}  // namespace redirector
