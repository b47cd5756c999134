#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "redirector/mount.h"

namespace redirector {
namespace {

constexpr const char* kDevice = "/dev/fuse";

constexpr const char* kTable = "/proc/self/mountinfo";

// Linux stacks mounts, so a mount point that is in use is refused.
Result<Descriptor> OpenFreeMountpoint(const std::string& mountpoint) {
  Descriptor directory(::open(mountpoint.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!directory) return FailCall("mount", mountpoint);
  struct statx status = {};
  if (::statx(directory.get(), "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, 0, &status) != 0) {
    return FailCall("mount", mountpoint);
  }
  if ((status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0) {
    return FailCall("mount", mountpoint, EBUSY);
  }
  return directory;
}

// A mount that is in no table yet, and that vanishes with the descriptor unless it is attached.
Result<Descriptor> NewMount(const std::string& mountpoint, const Descriptor& connection,
                            uid_t owner) {
  const Descriptor context(::fsopen("fuse", FSOPEN_CLOEXEC));
  const auto set = [&](const char* key, const std::string& value) {
    return ::fsconfig(context.get(), FSCONFIG_SET_STRING, key, value.c_str(), 0) == 0;
  };
  const auto enable = [&](const char* key) {
    return ::fsconfig(context.get(), FSCONFIG_SET_FLAG, key, nullptr, 0) == 0;
  };
  const bool created =
      context && set("source", kFileSystemName) && set("fd", std::to_string(connection.get())) &&
      set("rootmode", fmt::format("{:o}", S_IFDIR)) && set("user_id", std::to_string(owner)) &&
      set("group_id", std::to_string(::getgid())) && enable("allow_other") && enable("ro") &&
      ::fsconfig(context.get(), FSCONFIG_CMD_CREATE, nullptr, nullptr, 0) == 0;
  if (!created) return FailCall("mount", mountpoint);

  Descriptor mount(::fsmount(context.get(), FSMOUNT_CLOEXEC,
                             MOUNT_ATTR_RDONLY | MOUNT_ATTR_NOSUID | MOUNT_ATTR_NODEV));
  if (!mount) return FailCall("mount", mountpoint);
  return mount;
}

}  // namespace

// A mount's id is its device number, which its copies in other mount namespaces share.
Result<Occupants> MountsAt(const std::string& mountpoint) {
  // The table shows paths with their links resolved.
  const std::filesystem::path given = mountpoint;
  std::error_code error;
  const std::string wanted =
      std::filesystem::weakly_canonical(given.parent_path(), error) / given.filename();
  if (error) return FailCall("resolve", mountpoint, error.value());

  const std::string redirectors = fmt::format(" - fuse {} ", kFileSystemName);
  Occupants occupants;
  std::ifstream table(kTable);
  for (std::string line; std::getline(table, line);) {
    // Not with >>, which also splits at white space that the table does not escape.
    std::istringstream fields(line);
    std::string skipped, device, path;
    for (std::string* field : {&skipped, &skipped, &device, &skipped, &path}) {
      std::getline(fields, *field, ' ');
    }
    if (path != wanted) continue;
    // Blanks within a field are escaped, so no other field can hold that text.
    occupants.push_back(line.contains(redirectors) ? std::optional(device) : std::nullopt);
  }
  if (!table.eof()) return FailCall("read", kTable);
  return occupants;
}

// Not left to libfuse, which follows links and may run helper programs as root.
Result<Mount> MountFuse(const std::string& mountpoint, const Starter& starter,
                        Descriptor /*start_lock*/) {
  const Result<Descriptor> directory = OpenFreeMountpoint(mountpoint);
  if (!directory) return std::unexpected(directory.error());
  Descriptor connection(::open(kDevice, O_RDWR | O_CLOEXEC));
  if (!connection) return FailCall("open", kDevice);

  const Result<Descriptor> mount = NewMount(mountpoint, connection, starter.uid);
  if (!mount) return std::unexpected(mount.error());

  // Claimed before it shows, or an earlier daemon whose mount had the same device number could take
  // it for its own.
  struct statx status = {};
  if (::statx(mount->get(), "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, 0, &status) != 0) {
    return FailCall("mount", mountpoint);
  }
  Result<Claim> claim =
      Claim::Make(fmt::format("{}:{}", status.stx_dev_major, status.stx_dev_minor));
  if (!claim) return std::unexpected(claim.error());

  // On the very directory that was checked, whatever its name leads to by now.
  if (::move_mount(mount->get(), "", directory->get(), "",
                   MOVE_MOUNT_F_EMPTY_PATH | MOVE_MOUNT_T_EMPTY_PATH) != 0) {
    return FailCall("mount", mountpoint);
  }
  return Mount{.connection = std::move(connection), .claim = *std::move(claim)};
}

Result<void> UnmountFuse(const std::string& mountpoint, IfBusy if_busy) {
  const int flags = UMOUNT_NOFOLLOW | (if_busy == IfBusy::kForce ? MNT_DETACH : 0);
  if (::umount2(mountpoint.c_str(), flags) != 0) return FailCall("unmount", mountpoint);
  return {};
}

}  // namespace redirector
