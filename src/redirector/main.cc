// corvane-redirector: mounts one directory in which every user finds links to their own CVFS mount.
//
// It may be installed set-uid root, so it trusts nothing that it inherits, and holds root's
// effective rights only until it has mounted and while it unmounts.

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <utility>

#include "redirector/console.h"
#include "redirector/identity.h"
#include "redirector/lifecycle.h"
#include "redirector/mount.h"
#include "redirector/root.h"
#include "redirector/server.h"
#include "redirector/signals.h"
#include "redirector/utils/executable.h"

// NOLINTNEXTLINE(readability-redundant-declaration): macOS declares it in no header.
extern "C" char** environ;

namespace redirector {
namespace {

// Were one of the three closed, the connection could get its number, and the messages with it.
void FillStandardDescriptors() {
  for (const int number : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(number, F_GETFD) < 0 && ::open("/dev/null", O_RDWR) != number) {
      std::_Exit(EXIT_FAILURE);
    }
  }
}

void CheckMountpoint(const std::string& mountpoint, const RunMode& mode) {
  if (mountpoint == fmt::format("/{}", mode.runmodeStr)) return;
  if (mountpoint == fmt::format("/Volumes/{}", mode.runmodeStrFancy)) return;
  Die("ERROR: The redirector may only mount at /{} or /Volumes/{}; {} is an invalid mountpoint\n",
      mode.runmodeStr, mode.runmodeStrFancy, mountpoint);
}

// Unlike unsetenv, this also removes entries that are not of the form NAME=value.
void ClearEnvironment() { environ[0] = nullptr; }

void MustSwitch(const Result<void>& switched) {
  if (!switched) Die("Can't setreuid: {}\n", switched.error().message());
}

void MountAndServe(const std::string& mountpoint) {
  const utils::Executable executable;
  root file_system = newRoot();
  CheckMountpoint(mountpoint, file_system.mode());
  const Result<Identity> identity = Identity::Find();
  if (!identity) Die("{}", identity.error().message());

  ClearEnvironment();
  FillStandardDescriptors();
  std::signal(SIGCHLD, SIG_DFL);  // While it is ignored, a mount program's status is lost.
  HoldSignals();                  // Before the mount, which a fatal signal would leave behind.

  MustSwitch(identity->BecomeRoot());
  Result<Descriptor> connection = MountFuse(mountpoint);
  if (!connection) {
    Print(stdout, "Mount error, exiting cleanly: {}\n", connection.error().message());
    return;
  }
  MustSwitch(identity->BecomeUser());

  // Serving ends with the unmount of a relaunch too; the task's destructor lets that finish.
  const SignalTask signals({
      .interrupt = [&] { return unmount(*identity, mountpoint, IfBusy::kFail); },
      .relaunch = [&] { Relaunch(file_system, *identity, mountpoint, executable); },
  });
  Serve(*std::move(connection), file_system);
}

}  // namespace
}  // namespace redirector

int main(int argc, char** argv) {
  if (argc != 2) redirector::Die("Usage: {} <mountpoint>\n", argc > 0 ? argv[0] : "");
  redirector::MountAndServe(argv[1]);
  // Also after a failed mount: the supervisor may rely on it.
  return EXIT_SUCCESS;
}
