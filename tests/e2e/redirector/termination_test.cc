// The ways in which serving ends, other than a relaunch.

#include <fcntl.h>
#include <sys/mount.h>

#include <csignal>

#include "tests/e2e/redirector/fixture.h"
#include "tests/support/eventually.h"

namespace test {
namespace {

class Termination : public EveryWayTest {};
INSTANTIATE_TEST_SUITE_P(, Termination, Termination::Ways(), Termination::Name);

TEST_P(Termination, UnmountsSilentlyOnEitherSignal) {
  for (const int signal : {SIGINT, SIGTERM}) {
    const Daemon daemon({.user = starter()});
    ASSERT_TRUE(Serves());
    ExpectServingAsStarter(daemon);
    ExpectCleanEnd(daemon, signal);
    EXPECT_EQ(daemon.out() + daemon.err(), "");
  }
}

TEST_P(Termination, FollowsAnUnmountFromOutside) {
  const Daemon daemon({.user = starter()});
  ASSERT_TRUE(Serves());
  ASSERT_EQ(::umount("/corvane"), 0);
  EXPECT_EQ(daemon.Wait(), 0);
  EXPECT_EQ(daemon.out() + daemon.err(), "");
}

TEST_P(Termination, IsTriedOnlyOnceAndAFailureLeavesItServingAsTheUser) {
  const Daemon daemon({.user = starter()});
  ASSERT_TRUE(Serves());
  const base::UniqueFd in_use(::open("/corvane", O_PATH | O_CLOEXEC));
  const std::string message =
      "Couldn't unmount cleanly: unmount /corvane: Device or resource busy\n";
  daemon.Signal(SIGTERM);
  ASSERT_TRUE(Eventually([&] { return daemon.err() == message; })) << daemon.err();
  ExpectServingAsStarter(daemon);
  EXPECT_EQ(ReadLinkAs(kAlice, "/corvane/team"), kAlicesTeam);

  // Signals are acted on one by one, so the end of a later relaunch shows that this one is done.
  daemon.Signal(SIGINT);
  ASSERT_TRUE(Eventually([&] { return StatusOf(daemon.pid(), "ShdPnd") == "0000000000000000"; }));
  daemon.Signal(SIGUSR1);
  EXPECT_EQ(daemon.Wait(), 0);
  EXPECT_EQ(daemon.err(), message + message) << "once for SIGTERM and once for the relaunch";
}

TEST_P(Termination, WorksWhateverSignalStateWasInherited) {
  const auto ignore_and_block = [] {
    for (const int signal : {SIGTERM, SIGCHLD}) std::signal(signal, SIG_IGN);
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_SETMASK, &all, nullptr);
  };
  const Daemon daemon({.user = starter(), .prepare = ignore_and_block});
  ASSERT_TRUE(Serves());
  ExpectCleanEnd(daemon, SIGTERM);
}

}  // namespace
}  // namespace test
