#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "redirector/mount.h"
#include "redirector/spawn.h"
#include "redirector/utils/executable.h"

namespace redirector {
namespace {

// Where a FUSE kernel extension is found.
struct ExtensionLocation {
  const char* device_prefix;  // The devices are numbered from 0.
  const char* load_program;
  const char* mount_program;
  const char* daemon_variable;  // Tells the mount program which program serves the mount.
};

constexpr ExtensionLocation cvfusePath = {
    .device_prefix = "/dev/cvfuse",
    .load_program = "/Library/Filesystems/cvfuse.fs/Contents/Resources/load_cvfuse",
    .mount_program = "/Library/Filesystems/cvfuse.fs/Contents/Resources/mount_cvfuse",
    .daemon_variable = "MOUNT_CVFUSE_DAEMON_PATH",
};

std::string DevicePath(int number) { return fmt::format("{}{}", cvfusePath.device_prefix, number); }

bool IsLink(const std::string& path) {
  std::error_code ignored;  // The call that uses the path reports it better.
  return std::filesystem::is_symlink(path, ignored);
}

Result<void> LoadExtension() {
  std::error_code ignored;
  if (std::filesystem::exists(DevicePath(0), ignored)) return {};
  return Run({.arguments = {cvfusePath.load_program}});
}

// A device carries one mount, and is busy while it does.
Result<Descriptor> OpenFreeDevice() {
  for (int number = 0;; ++number) {
    const std::string path = DevicePath(number);
    Descriptor device(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (device) return device;
    if (errno == ENOENT) return Fail("no free {} device", cvfusePath.device_prefix);
    if (errno != EBUSY) return FailCall("open", path);
  }
}

// The program takes "-o OPTIONS DESCRIPTOR MOUNTPOINT", and ends once the mount is in place.
Result<void> RunMountProgram(const Descriptor& device, const std::string& mountpoint) {
  const Result<std::filesystem::path> daemon = utils::Executable().BinPath();
  if (!daemon) return std::unexpected(daemon.error());
  const Descriptor inherited(::dup(device.get()));  // Unlike `device`, it stays open across exec.
  if (!inherited) return FailCall("dup", cvfusePath.device_prefix);

  const std::string options = fmt::format(
      "allow_other,fsname={},ro,volname=corvane,nobrowse,nolocalcaches", kFileSystemName);
  return Run({
      .arguments = {cvfusePath.mount_program, "-o", options, std::to_string(inherited.get()),
                    mountpoint},
      .environment = {fmt::format("{}={}", cvfusePath.daemon_variable, daemon->native())},
  });
}

}  // namespace

Result<Descriptor> MountFuse(const std::string& mountpoint) {
  if (IsLink(mountpoint)) return FailCall("mount", mountpoint, ENOTDIR);
  if (const Result<void> loaded = LoadExtension(); !loaded) return std::unexpected(loaded.error());
  Result<Descriptor> device = OpenFreeDevice();
  if (!device) return device;
  const Result<void> mounted = RunMountProgram(*device, mountpoint);
  if (!mounted) return std::unexpected(mounted.error());
  return device;
}

Result<void> UnmountFuse(const std::string& mountpoint, IfBusy if_busy) {
  if (IsLink(mountpoint)) return FailCall("unmount", mountpoint, EINVAL);
  const int flags = if_busy == IfBusy::kForce ? MNT_FORCE : 0;
  if (::unmount(mountpoint.c_str(), flags) != 0) return FailCall("unmount", mountpoint);
  return {};
}

}  // namespace redirector
