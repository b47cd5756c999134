#include "redirector/lifecycle.h"

#include <cstdlib>
#include <utility>

#include "redirector/console.h"
#include "redirector/spawn.h"

namespace redirector {
namespace {

void MustSwitch(const Result<void>& switched) {
  if (!switched) Die("Can't setuid: {}\n", switched.error().message());
}

}  // namespace

bool unmount(const Identity& identity, const std::string& mountpoint, IfBusy if_busy) {
  MustSwitch(identity.ThreadBecomeRoot());
  const Result<void> unmounted = UnmountFuse(mountpoint, if_busy);
  MustSwitch(identity.ThreadBecomeUser());

  // Printing can block for as long as the user likes, so it waits until root's rights are gone.
  if (!unmounted) Print(stderr, "Couldn't unmount cleanly: {}\n", unmounted.error().message());
  return unmounted.has_value();
}

void Relaunch(root& file_system, const Identity& identity, const std::string& mountpoint,
              const utils::Executable& executable) {
  Print(stdout, "Relaunching after an upgrade\n");
  file_system.Shutdown();

  // The mount goes before the copy starts, or this unmount could remove the copy's. It goes even if
  // it is in use, since it dies with this process and would then only be in the way.
  if (!unmount(identity, mountpoint, IfBusy::kFail)) unmount(identity, mountpoint, IfBusy::kForce);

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
