// One mount at a time: what a start does about other starts, and about what is mounted already.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>

#include <algorithm>
#include <csignal>
#include <list>

#include "tests/e2e/redirector/fixture.h"
#include "tests/support/eventually.h"

namespace test {
namespace {

namespace fs = std::filesystem;
using testing::IsEmpty;
using testing::SizeIs;

constexpr const char* kBusy = "mount /corvane: Device or resource busy\n";

class Exclusion : public EveryWayTest {};
INSTANTIATE_TEST_SUITE_P(, Exclusion, Exclusion::Ways(), Exclusion::Name);

bool WasRefused(const Daemon& daemon) {
  return daemon.out().ends_with(std::string(kMountError) + kBusy);
}

TEST_P(Exclusion, LetsOneOfManyStartsServeWithOrWithoutADeadMount) {
  for (int round = 0; round < 10; ++round) {
    std::list<Daemon> daemons;
    for (int i = 0; i < 6; ++i) daemons.emplace_back(Launch{.user = i % 2 ? starter() : kAlice});
    ASSERT_TRUE(Eventually([&] {
      return RedirectorMounts().size() > 1 || std::ranges::count_if(daemons, WasRefused) == 5;
    }));
    ASSERT_THAT(RedirectorMounts(), SizeIs(1));
    ASSERT_TRUE(Serves());
    // Otherwise it is killed, and leaves its mount to the next round.
    if (round % 2 == 0) ExpectCleanEnd(*std::ranges::find_if_not(daemons, WasRefused), SIGTERM);
  }
}

TEST_P(Exclusion, LetsEitherARelaunchedCopyOrASupervisorsServe) {
  for (int round = 0; round < 10; ++round) {
    const Daemon relaunched({.user = starter()});
    ASSERT_TRUE(Serves());
    relaunched.Signal(SIGUSR1);
    ASSERT_EQ(relaunched.Wait(), 0);
    const Daemon restarted({.user = starter()});
    ASSERT_TRUE(Eventually([&] {
      return RedirectorMounts().size() > 1 || WasRefused(relaunched) || WasRefused(restarted);
    }));
    ASSERT_THAT(RedirectorMounts(), SizeIs(1));
    ASSERT_TRUE(Serves());
  }
}

TEST_P(Exclusion, ReplacesADeadMountWhateverAnotherUserHoldsOpenOrLocked) {
  for (const int signal : {SIGHUP, SIGKILL}) {
    const Daemon dead({.user = kAlice, .prepare = [] { ::umask(0); }});
    ASSERT_TRUE(Serves());
    std::vector<fs::path> paths = {"/", "/corvane", "/dev/null", kProgram};
    paths.insert(paths.end(), fs::recursive_directory_iterator("/var"), {});
    std::vector<base::UniqueFd> held;
    for (const fs::path& path : paths) {
      const ActingAs carol(kCarol);
      ::flock(held.emplace_back(::open(path.c_str(), O_RDONLY | O_CLOEXEC)).get(), LOCK_EX);
      EXPECT_FALSE(base::UniqueFd(::open((path / "new").c_str(), O_CREAT, 0600))) << path;
    }
    dead.Signal(signal);
    ASSERT_EQ(dead.Wait(), 128 + signal);

    const Daemon daemon({.user = starter()});
    ASSERT_TRUE(Serves()) << daemon.out();
    ExpectCleanEnd(daemon, SIGTERM);
  }
}

TEST_P(Exclusion, LeavesALiveRedirectorAloneEvenIfItIsStopped) {
  const Daemon first({.user = kAlice});
  ASSERT_TRUE(Serves());
  ExpectMountError({.user = starter()}, kBusy);
  first.Suspend();
  ExpectMountError({.user = starter()}, kBusy);
  first.Signal(SIGCONT);
  EXPECT_EQ(ReadLinkAs(kAlice, "/corvane/team"), kAlicesTeam);
  ExpectCleanEnd(first, SIGTERM);
}

TEST_P(Exclusion, LeavesOtherFileSystemsAlone) {
  ASSERT_EQ(::mount("corvane-redirector", "/corvane", "tmpfs", 0, nullptr), 0);
  ExpectMountError({.user = starter()}, kBusy);
  ASSERT_EQ(::umount("/corvane"), 0);

  sandbox_->MountCvfs("/corvane", kCarol);
  ExpectMountError({.user = starter()}, kBusy);
  EXPECT_THAT(RedirectorMounts(), IsEmpty());
}

// The table shows the present name of a bound folder, which is for its owner to choose.
TEST_P(Exclusion, IsNotMisledByTheNameOfAnotherMount) {
  fs::create_directories("/tmp/a\r/corvane");
  fs::create_directory("/bound");
  ASSERT_EQ(::mount("/tmp/a\r/corvane", "/bound", nullptr, MS_BIND, nullptr), 0);
  const Daemon daemon({.user = starter()});
  ASSERT_TRUE(Serves()) << daemon.out();
  ExpectCleanEnd(daemon, SIGTERM);
}

// The kernel gives a new mount the lowest free device number: likely that of the one just removed.
TEST_P(Exclusion, DoesNotTakeADeadMountForThatOfAnEarlierDaemon) {
  const Daemon earlier({.user = kAlice});
  ASSERT_TRUE(Serves());
  earlier.Suspend();
  ASSERT_EQ(::umount2("/corvane", MNT_FORCE | MNT_DETACH), 0);
  {
    const Daemon killed;
    ASSERT_TRUE(Serves());
  }
  const Daemon daemon({.user = starter()});
  EXPECT_TRUE(Serves()) << daemon.out();
}

}  // namespace
}  // namespace test
