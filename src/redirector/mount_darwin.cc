#include <fcntl.h>
#include <sys/mount.h>
#include <sys/spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <span>
#include <system_error>
#include <thread>
#include <utility>

#include "redirector/mount.h"
#include "redirector/spawn.h"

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

constexpr std::string_view kExtensionType = "cvfuse";

// With no mount namespaces the path will do, and it is known before the mount is made. The last
// name alone would not: "corvane" and "Corvane" are one file on most volumes.
MountId IdOf(std::string mountpoint) {
  std::ranges::replace(mountpoint, '/', '_');
  return mountpoint;
}

// Not getmntinfo, whose one buffer the serving threads use.
Result<std::vector<struct statfs>> MountTable() {
  for (std::vector<struct statfs> records(16);; records.resize(records.size() * 2)) {
    const auto size = static_cast<int>(std::span(records).size_bytes());
    const int count = ::getfsstat(records.data(), size, MNT_NOWAIT);
    if (count < 0) return FailCall("read", "mount table");
    if (std::cmp_less(count, records.size())) {
      records.resize(count);
      return records;
    }
  }
}

std::string DevicePath(int number) { return fmt::format("{}{}", cvfusePath.device_prefix, number); }

bool IsLink(const std::string& path) {
  std::error_code ignored;  // The call that uses the path reports it better.
  return std::filesystem::is_symlink(path, ignored);
}

// The program gets no descriptor of the starter's. Through a full pipe as its output, for one, the
// starter could hold it up, and with it every other start.
Result<pid_t> StartExtensionProgram(Command command) {
  command.silent = true;
  return Spawn(std::move(command), POSIX_SPAWN_CLOEXEC_DEFAULT);
}

Result<void> LoadExtension() {
  std::error_code ignored;
  if (std::filesystem::exists(DevicePath(0), ignored)) return {};
  const Result<pid_t> pid = StartExtensionProgram({.arguments = {cvfusePath.load_program}});
  if (!pid) return std::unexpected(pid.error());
  return WaitFor(*pid, cvfusePath.load_program);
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
Result<void> RunMountProgram(Descriptor device, const std::string& mountpoint,
                             const std::string& daemon, Descriptor start_lock) {
  const std::string options = fmt::format(
      "allow_other,fsname={},ro,volname=corvane,nobrowse,nolocalcaches", kFileSystemName);
  const Result<pid_t> pid = StartExtensionProgram({
      .arguments = {cvfusePath.mount_program, "-o", options, std::to_string(kPassedDescriptor),
                    mountpoint},
      .environment = {fmt::format("{}={}", cvfusePath.daemon_variable, daemon)},
      .passed = device.get(),
  });
  if (!pid) return std::unexpected(pid.error());
  device.Close();  // The connection is to end with the daemon.

  // Once it has mounted, the program may wait for the daemon, which its user can stop.
  while (IsRunning(*pid) && !IsOccupied(mountpoint)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  start_lock.Close();
  return WaitFor(*pid, cvfusePath.mount_program);
}

}  // namespace

Result<Occupants> MountsAt(const std::string& mountpoint) {
  const Result<std::vector<struct statfs>> table = MountTable();
  if (!table) return std::unexpected(table.error());
  Occupants occupants;
  for (const struct statfs& record : *table) {
    if (record.f_mntonname != mountpoint) continue;
    const bool redirectors = record.f_fstypename == kExtensionType &&
                             record.f_mntfromname == std::string_view(kFileSystemName);
    occupants.push_back(redirectors ? std::optional(IdOf(mountpoint)) : std::nullopt);
  }
  return occupants;
}

Result<Mount> MountFuse(const std::string& mountpoint, const Starter& starter,
                        Descriptor start_lock) {
  if (IsLink(mountpoint)) return FailCall("mount", mountpoint, ENOTDIR);
  if (const Result<void> loaded = LoadExtension(); !loaded) return std::unexpected(loaded.error());
  Result<Descriptor> device = OpenFreeDevice();
  if (!device) return std::unexpected(device.error());
  if (!starter.program) return std::unexpected(starter.program.error());
  Result<Claim> claim = Claim::Make(IdOf(mountpoint));
  if (!claim) return std::unexpected(claim.error());

  // This process is about to serve as the user, who can then stop or kill it. So another one, which
  // stays root's, keeps the lock while the mount is on its way.
  Result<Job> job = Job::Start([&] {
    return RunMountProgram(*std::move(device), mountpoint, *starter.program, std::move(start_lock));
  });
  if (!job) return std::unexpected(job.error());
  return Mount{
      .connection = *std::move(device), .claim = *std::move(claim), .unfinished = *std::move(job)};
}

Result<void> UnmountFuse(const std::string& mountpoint, IfBusy if_busy) {
  const int flags = if_busy == IfBusy::kForce ? MNT_FORCE : 0;
  if (::unmount(mountpoint.c_str(), flags) != 0) return FailCall("unmount", mountpoint);
  return {};
}

}  // namespace redirector
