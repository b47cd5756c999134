#include "redirector/lifecycle.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "redirector/console.h"
#include "redirector/signals.h"
#include "redirector/spawn.h"

namespace redirector {
namespace {

void MustSwitch(const Result<void>& switched) {
  if (!switched) Die("Can't setuid: {}\n", switched.error().message());
}

// Fails unless that leaves `mountpoint` free.
Result<void> RemoveDeadMounts(const std::string& mountpoint) {
  while (true) {
    const Result<Occupants> occupants = MountsAt(mountpoint);
    if (!occupants) return std::unexpected(occupants.error());
    if (occupants->empty()) return {};
    for (const std::optional<MountId>& id : *occupants) {
      const Result<bool> in_use = id ? Claim::Exists(*id) : true;
      if (!in_use) return std::unexpected(in_use.error());
      if (*in_use) return FailCall("mount", mountpoint, EBUSY);
    }
    // By force, or any user could keep it there by holding it open.
    if (Result<void> removed = UnmountFuse(mountpoint, IfBusy::kForce); !removed) return removed;
  }
}

// Takes no lock: the user can stop a process that serves, and would then hold up every start.
Result<void> RemoveOwnMount(const Identity& identity, const std::string& mountpoint,
                            const Claim& claim, IfBusy if_busy) {
  const Result<Occupants> occupants = MountsAt(mountpoint);
  if (!occupants) return std::unexpected(occupants.error());
  const auto is_own = [&](const std::optional<MountId>& id) { return id && claim.IsOn(*id); };
  if (std::ranges::none_of(*occupants, is_own)) return {};
  // The path leads to the mount that covers this one.
  if (!std::ranges::all_of(*occupants, is_own)) return FailCall("unmount", mountpoint, EBUSY);

  MustSwitch(identity.ThreadBecomeRoot());
  Result<void> unmounted = UnmountFuse(mountpoint, if_busy);
  MustSwitch(identity.ThreadBecomeUser());
  return unmounted;
}

}  // namespace

Result<Mount> MountAlone(const std::string& mountpoint, const Starter& starter) {
  const NoSuspension no_suspension;  // Other starts wait for this one.
  Result<Descriptor> lock = LockStarts();
  if (!lock) return std::unexpected(lock.error());
  const Result<void> freed = RemoveDeadMounts(mountpoint);
  if (!freed) return std::unexpected(freed.error());
  return MountFuse(mountpoint, starter, *std::move(lock));
}

bool unmount(const Identity& identity, const std::string& mountpoint, const Claim& claim,
             IfBusy if_busy) {
  const Result<void> unmounted = RemoveOwnMount(identity, mountpoint, claim, if_busy);
  // Printing can block for as long as the user likes, so it waits until root's rights are gone.
  if (!unmounted) Print(stderr, "Couldn't unmount cleanly: {}\n", unmounted.error().message());
  return unmounted.has_value();
}

void Relaunch(root& file_system, const Identity& identity, const std::string& mountpoint,
              const Claim& claim, const utils::Executable& executable) {
  Print(stdout, "Relaunching after an upgrade\n");
  file_system.Shutdown();

  // The mount goes before the copy starts, which would leave a live one alone. It goes even if it
  // is in use, since it dies with this process and would then only be in the way.
  if (!unmount(identity, mountpoint, claim, IfBusy::kFail)) {
    unmount(identity, mountpoint, claim, IfBusy::kForce);
  }

  const Result<std::filesystem::path> path = executable.BinPath();
  if (!path) Die("Couldn't get the current executable: {}", path.error().message());

  Command copy{.arguments = {*path, mountpoint}};
  if (const std::string_view setting = file_system.mode().setting; !setting.empty()) {
    copy.environment = {fmt::format("{}={}", kRunModeVariable, setting)};
  }
  // The user may have put any program there. A true copy regains root through its set-uid bit.
  const Result<void> started = StartAsRealUser(std::move(copy));
  if (!started) Die("Can't start upgraded copy: {}\n", started.error().message());
  std::_Exit(EXIT_SUCCESS);
}

}  // namespace redirector
