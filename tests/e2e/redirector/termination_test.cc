// The ways in which serving ends, other than a relaunch.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>

#include <csignal>
#include <thread>

#include "tests/e2e/redirector/fixture.h"
#include "tests/support/eventually.h"

namespace test {
namespace {

// Each test ends a daemon that already serves, so it waits for an answer first. A signal sent
// earlier would test the start instead.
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
  // A mount program may still be looking at it.
  ASSERT_TRUE(Eventually([] { return ::umount("/corvane") == 0; }));
  // An unmount by someone else counts as a normal end: status 0 and no message.
  EXPECT_EQ(daemon.Wait(), 0);
  EXPECT_EQ(daemon.out() + daemon.err(), "");
}

TEST_P(Termination, IsTriedAgainOnEachSignalAndAFailureLeavesItServingAsTheUser) {
  const Daemon daemon({.user = starter()});
  ASSERT_TRUE(Serves());
  {
    // Keeps the mount busy until the inner scope closes, so that the last signal can succeed.
    const base::UniqueFd in_use(::open("/corvane", O_PATH | O_CLOEXEC));
    std::string messages;
    for (const int signal : {SIGTERM, SIGINT}) {
      daemon.Signal(signal);
      // The text grows by one message a round, so the exact comparison shows that each signal led
      // to one attempt.
      messages += kBusyUnmount;
      ASSERT_TRUE(Eventually([&] { return daemon.err() == messages; })) << daemon.err();
      // The attempt took root's rights, and every thread must have given them up again.
      ExpectServingAsStarter(daemon);
      EXPECT_EQ(ReadLinkAs(kAlice, "/corvane/team"), kAlicesTeam);
    }
  }
  ExpectCleanEnd(daemon, SIGTERM);
}

TEST_P(Termination, DoesNotWaitForACopyOfTheMountInAnotherNamespace) {
  const Daemon daemon({.user = starter()});
  ASSERT_TRUE(Serves());
  // The open descriptor keeps the other namespace, and the copy of the mount in it, alive after
  // the thread has ended.
  base::UniqueFd other_namespace;
  // unshare moves only the calling thread, so a thread of its own leaves the test in the first
  // namespace.
  std::thread([&] {
    ASSERT_EQ(::unshare(CLONE_NEWNS), 0);
    other_namespace = base::UniqueFd(::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC));
  }).join();
  // An ASSERT in the thread returns from the lambda alone, so the test has to stop here.
  ASSERT_TRUE(other_namespace);
  ExpectCleanEnd(daemon, SIGTERM);
}

TEST_P(Termination, SparesTheMountThatHasTakenThePlaceOfItsOwn) {
  for (const int signal : {SIGTERM, SIGUSR1}) {
    const Daemon old({.user = starter()});
    ASSERT_TRUE(Serves());
    // Keeps the detached mount alive. Otherwise its connection would end, and the old daemon would
    // stop before it gets the signal.
    const base::UniqueFd in_use(::open("/corvane", O_PATH | O_CLOEXEC));
    ASSERT_EQ(::umount2("/corvane", MNT_DETACH), 0);
    const Daemon successor;
    ASSERT_TRUE(Serves());

    old.Signal(signal);
    EXPECT_EQ(old.Wait(), 0);
    // The old daemon has ended by now, so an answer shows that the successor's mount is still in
    // place.
    ASSERT_EQ(ReadLinkAs(kAlice, "/corvane/team"), kAlicesTeam);
    old.WaitForAll();
    // Also clears /corvane for the next round.
    ExpectCleanEnd(successor, SIGTERM);
  }
}

TEST_P(Termination, SparesAMountThatCoversItsOwn) {
  const Daemon daemon({.user = starter()});
  ASSERT_TRUE(Serves());
  ASSERT_EQ(::mount("cover", "/corvane", "tmpfs", 0, nullptr), 0);
  daemon.Signal(SIGTERM);
  // An unmount by path would hit the cover, which is on top. The daemon has to report its own
  // mount as busy and go on.
  ASSERT_TRUE(Eventually([&] { return daemon.err() == kBusyUnmount; })) << daemon.err();
  // Takes away the topmost mount, the cover, so the next signal finds the daemon's own.
  ASSERT_EQ(::umount("/corvane"), 0);
  ExpectCleanEnd(daemon, SIGTERM);
}

TEST_P(Termination, WorksWhateverSignalStateWasInherited) {
  // Ignored and blocked signals stay so across exec. With SIGCHLD ignored the kernel discards the
  // status of ended children, so waiting for a mount program would fail, and a blocked SIGTERM
  // would never arrive.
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
