#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "redirector/mount.h"

namespace redirector {
namespace {

constexpr const char* kDevice = "/dev/fuse";

// Linux stacks mounts. A second redirector would hide the first, and lose its own mount when the
// first unmounts the path; so a mount point that is in use is refused.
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

// Not left to libfuse, which follows links and may run helper programs as root.
Result<Descriptor> MountFuse(const std::string& mountpoint) {
  const Result<Descriptor> directory = OpenFreeMountpoint(mountpoint);
  if (!directory) return std::unexpected(directory.error());
  Descriptor connection(::open(kDevice, O_RDWR | O_CLOEXEC));
  if (!connection) return FailCall("open", kDevice);

  // The very directory that was checked, whatever its name leads to by now.
  const std::string target = fmt::format("/proc/self/fd/{}", directory->get());
  const std::string options = fmt::format("fd={},rootmode={:o},user_id={},group_id={},allow_other",
                                          connection.get(), S_IFDIR, ::getuid(), ::getgid());
  if (::mount(kFileSystemName, target.c_str(), "fuse", MS_RDONLY | MS_NOSUID | MS_NODEV,
              options.c_str()) != 0) {
    return FailCall("mount", mountpoint);
  }
  return connection;
}

Result<void> UnmountFuse(const std::string& mountpoint, IfBusy if_busy) {
  const int flags = UMOUNT_NOFOLLOW | (if_busy == IfBusy::kForce ? MNT_DETACH : 0);
  if (::umount2(mountpoint.c_str(), flags) != 0) return FailCall("unmount", mountpoint);
  return {};
}

}  // namespace redirector
