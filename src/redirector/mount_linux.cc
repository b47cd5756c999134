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

  // The very directory that was checked, whatever its name leads to by now.
  const std::string target = fmt::format("/proc/self/fd/{}", directory->get());
  const std::string options = fmt::format("fd={},rootmode={:o},user_id={},group_id={},allow_other",
                                          connection.get(), S_IFDIR, starter.uid, ::getgid());
  if (::mount(kFileSystemName, target.c_str(), "fuse", MS_RDONLY | MS_NOSUID | MS_NODEV,
              options.c_str()) != 0) {
    return FailCall("mount", mountpoint);
  }

  const Result<Occupants> mounted = MountsAt(mountpoint);
  if (!mounted) return std::unexpected(mounted.error());
  if (mounted->empty() || !mounted->back()) return FailCall("mount", mountpoint, EBUSY);
  Result<Claim> claim = Claim::Make(*mounted->back());
  if (!claim) return std::unexpected(claim.error());
  return Mount{.connection = std::move(connection), .claim = *std::move(claim)};
}

Result<void> UnmountFuse(const std::string& mountpoint, IfBusy if_busy) {
  const int flags = UMOUNT_NOFOLLOW | (if_busy == IfBusy::kForce ? MNT_DETACH : 0);
  if (::umount2(mountpoint.c_str(), flags) != 0) return FailCall("unmount", mountpoint);
  return {};
}

}  // namespace redirector
