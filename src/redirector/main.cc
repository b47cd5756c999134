// corvane-redirector: mounts one directory in which every user finds links to their own CVFS mount.
//
// It may be installed set-uid root, so it trusts nothing that it inherits, and holds root's
// effective rights only while it takes its locks and mounts, and while it unmounts.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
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

// How long each signal waits for a mount program that has mounted and may be keeping the mount
// busy.
constexpr std::chrono::seconds kMountingGrace(5);
// How often a signal that came before the mount showed looks for it in the mount table.
constexpr std::chrono::milliseconds kMountTablePause(10);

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

// Both would shape what is done with root's rights, here and in the programs that mount.
void ResetUmaskAndWorkingDirectory() {
  ::umask(S_IWGRP | S_IWOTH);
  if (::chdir("/") != 0) std::_Exit(EXIT_FAILURE);
}

void PrintMountError(const Error& error) {
  Print(stdout, "Mount error, exiting cleanly: {}\n", error.message());
}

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
  ResetUmaskAndWorkingDirectory();
  std::signal(SIGCHLD, SIG_DFL);  // While it is ignored, a mount program's status is lost.
  HoldSignals();                  // Before the mount, which a fatal signal would leave behind.

  // Resolved with the user's rights, and before other starts wait for this one: the user's path may
  // lead through anything.
  const Starter starter{.uid = identity->user(), .program = executable.BinPath()};
  MustSwitch(identity->BecomeRoot());
  Result<Mount> mount = MountAlone(mountpoint, starter);
  MustSwitch(identity->BecomeUser());
  if (!mount) {
    PrintMountError(mount.error());
    return;
  }

  // These end the process themselves, since serving goes on for as long as a copy of the mount is
  // left in some mount namespace. They take turns, so that none cuts another short and no copy is
  // started while an unmount holds root's rights.
  std::mutex ending;
  // Removes the mount, which no other process would remove, says why and ends the process.
  const auto give_up = [&](const Error& error) {
    const std::scoped_lock turn(ending);
    unmount(*identity, mountpoint, mount->claim, IfBusy::kForce);
    PrintMountError(error);
    std::_Exit(EXIT_SUCCESS);
  };
  const auto finish_mounting = [&] {
    const Result<void> mounted = mount->unfinished ? mount->unfinished->Wait() : Result<void>();
    if (!mounted) give_up(mounted.error());
  };
  std::future<void> mounting;
  // Ending before the mount shows would leave it behind, dead.
  const auto await_mount = [&] {
    while (mounting.wait_for(kMountTablePause) == std::future_status::timeout) {
      if (IsOccupied(mountpoint)) return;
    }
  };
  // Gives up too, but only once a mount program that runs can no longer leave a mount behind.
  const auto cannot_serve = [&](const Error& error) {
    if (mounting.valid()) {
      await_mount();
    } else if (mount->unfinished) {
      // With nothing to answer it, the mount program ends once it can no longer ask.
      mount->connection.Close();
      [[maybe_unused]] const Result<void> ended = mount->unfinished->Wait();
    }
    give_up(error);
  };
  const auto stop = [&] {
    mounting.wait_for(kMountingGrace);
    const std::scoped_lock turn(ending);
    if (unmount(*identity, mountpoint, mount->claim, IfBusy::kFail)) std::_Exit(EXIT_SUCCESS);
  };
  const auto relaunch = [&] {
    mounting.wait_for(kMountingGrace);
    const std::scoped_lock turn(ending);
    Relaunch(file_system, *identity, mountpoint, mount->claim, executable);
  };

  // No exception may leave a thread. One that cuts an action short leaves the mount to no one.
  const auto or_give_up = [&give_up](auto action) {
    return [&give_up, action] {
      try {
        action();
      } catch (const std::exception& error) {
        give_up(Error(error.what()));
      }
    };
  };

  // Serving ends with the unmount of a relaunch too; the task's destructor lets that finish.
  std::optional<SignalTask> signals;
  Result<void> served;
  try {
    // Without a mount program to wait for, it needs no thread.
    mounting = std::async(mount->unfinished ? std::launch::async : std::launch::deferred,
                          or_give_up(finish_mounting));
    signals.emplace(SignalTask::Actions{.first = or_give_up(await_mount),
                                        .interrupt = or_give_up(stop),
                                        .relaunch = or_give_up(relaunch)});
    served = Serve(mount->connection, file_system);
  } catch (const std::system_error& error) {  // Of these steps, only a thread's start throws one.
    served = Fail("start thread: {}", error.code().message());
  } catch (const std::exception& error) {
    served = Fail("{}", error.what());
  }
  if (!served) cannot_serve(served.error());
  mounting.wait();  // Here, where signals are still heard.
}

}  // namespace
}  // namespace redirector

int main(int argc, char** argv) {
  // A set-uid start has root's rights from the first instruction, but whoever started it chose
  // much of what it looks up, reads and resolves. So they wait, as the saved uid, for the locks and
  // the mount.
  redirector::MustSwitch(redirector::ActAsRealUser());
  if (argc != 2) redirector::Die("Usage: {} <mountpoint>\n", argc > 0 ? argv[0] : "");
  redirector::MountAndServe(argv[1]);
  // Also after a failed mount: the supervisor may rely on it.
  return EXIT_SUCCESS;
}
