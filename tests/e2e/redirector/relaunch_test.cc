// SIGUSR1: handing the mount point over to a fresh copy.

#include <fcntl.h>

#include <csignal>

#include "tests/e2e/redirector/fixture.h"
#include "tests/support/eventually.h"

namespace test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

class Relaunch : public EveryWayTest {
 protected:
  // Succeeds if the old process has gone and a new one serves the only mount.
  static testing::AssertionResult Relaunches(Daemon& daemon,
                                             const fs::path& mountpoint = "/corvane") {
    if (Serves(mountpoint)) {
      // Wait comes before the second Serves, so that the answer can't be the old process's.
      // FollowRelaunch then turns `daemon` to the new one, and a caller can relaunch again or
      // inspect its pid.
      daemon.Signal(SIGUSR1);
      // A mount program may still be running when the mount first answers.
      if (daemon.Wait() == 0 && Serves(mountpoint) &&
          Eventually([&] { return daemon.FollowRelaunch(); }) && RedirectorMounts().size() == 1) {
        return testing::AssertionSuccess();
      }
    }
    return testing::AssertionFailure() << "it printed: " << daemon.out() << daemon.err();
  }

  // Starts a daemon, breaks something and asks for a relaunch. The sabotage waits until the mount
  // answers, so that it hits the relaunch and not the first start. Unlike a failed mount at
  // start-up, this ends with status 1.
  static void ExpectFailure(const std::string& message, const std::function<void()>& sabotage) {
    const Daemon daemon({.user = starter()});
    ASSERT_TRUE(Serves());
    sabotage();
    daemon.Signal(SIGUSR1);
    EXPECT_EQ(daemon.Wait(), 1);
    EXPECT_EQ(daemon.err(), message);
    EXPECT_THAT(RedirectorMounts(), IsEmpty());
  }
};
INSTANTIATE_TEST_SUITE_P(, Relaunch, Relaunch::Ways(), Relaunch::Name);

// For "exe" the kernel names the file that really runs, with links on the way to it resolved.
fs::path LinkOf(const Daemon& daemon, std::string_view name) {
  return fs::read_symlink(fmt::format("/proc/{}/{}", daemon.pid(), name));
}

// Each round relaunches the copy that the round before left behind, so anything lost or piled up
// on the way would show after ten.
TEST_P(Relaunch, LeavesOneMountServedByTheNewProcessEveryTime) {
  Daemon daemon({.user = starter()});
  std::string announcements;
  for (int round = 0; round < 10; ++round) {
    ASSERT_TRUE(Relaunches(daemon));
    EXPECT_EQ(ReadLinkAs(kAlice, "/corvane/team"), kAlicesTeam);
    announcements += "Relaunching after an upgrade\n";
  }
  EXPECT_THAT(TextsOf(daemon.pid(), "cmdline"), ElementsAre(kProgram, "/corvane"));
  EXPECT_EQ(LinkOf(daemon, "fd/0"), "/dev/null");
  ExpectServingAsStarter(daemon);
  ExpectCleanEnd(daemon, SIGTERM);
  // The copies share one output, so it holds one announcement per round. It is read after the end,
  // when nothing more can be added.
  EXPECT_EQ(daemon.out(), announcements);
  EXPECT_EQ(daemon.err(), "");
}

TEST_P(Relaunch, ReplacesAMountThatIsInUse) {
  Daemon daemon({.user = starter()});
  ASSERT_TRUE(Serves());
  // An open descriptor on the mount makes a plain unmount fail as busy, yet the relaunch has to
  // succeed.
  const base::UniqueFd in_use(::open("/corvane", O_PATH | O_CLOEXEC));
  ASSERT_TRUE(Relaunches(daemon));
  ExpectCleanEnd(daemon, SIGTERM);
}

TEST_P(Relaunch, StartsWhatAnUpgradeHasPutInItsPlace) {
  fs::create_directory_symlink("opt", "/current");
  // The path is relative and leads through a link, so it has to be resolved from the working
  // folder, which is the sandbox's root.
  Daemon daemon({.user = starter(), .program = "current/corvane-redirector"});
  ASSERT_TRUE(Serves());

  // The link now leads to /v2 while the old process still runs the file in /opt. The new copy has
  // to come from following the link again.
  InstallRedirector("/v2/corvane-redirector");
  fs::remove("/current");
  fs::create_directory_symlink("v2", "/current");
  ASSERT_TRUE(Relaunches(daemon)) << "behind a link";
  EXPECT_EQ(LinkOf(daemon, "exe"), "/v2/corvane-redirector");

  // Install renames a new file over the path, so the running process's own "exe" link now names a
  // deleted file.
  InstallRedirector("/v2/corvane-redirector");
  ASSERT_TRUE(Relaunches(daemon)) << "overwritten";
  EXPECT_EQ(LinkOf(daemon, "exe"), "/v2/corvane-redirector");

  // The running file moves along with its folder, and its "exe" link would now lead to /v2.old.
  // The relaunch has to go by the path instead.
  fs::rename("/v2", "/v2.old");
  InstallRedirector("/v2/corvane-redirector");
  ASSERT_TRUE(Relaunches(daemon)) << "moved aside";
  EXPECT_EQ(LinkOf(daemon, "exe"), "/v2/corvane-redirector");
}

// HOME must be gone from the new environment in each case. The mode "other" is not recognised: the
// mount point is the ordinary /corvane, and the new copy's environment is empty.
TEST_P(Relaunch, HandsOnARecognisedRunModeAndNothingElse) {
  const struct {
    std::string mode, mountpoint;
    std::vector<std::string> handed_on;
  } cases[] = {
      {"devel", "/corvane.devel", {"CORVANE_RUN_MODE=devel"}},
      {"staging", "/Volumes/CorvaneStaging", {"CORVANE_RUN_MODE=staging"}},
      {"other", "/corvane", {}},
  };
  for (const auto& [mode, mountpoint, handed_on] : cases) {
    // The sandbox comes with /corvane alone. For that one this does nothing.
    fs::create_directories(mountpoint);
    Daemon daemon({.user = starter(),
                   .arguments = {mountpoint},
                   .environment = {"HOME=/tmp", "CORVANE_RUN_MODE=" + mode}});
    ASSERT_TRUE(Relaunches(daemon, mountpoint));
    EXPECT_THAT(TextsOf(daemon.pid(), "environ"), ElementsAreArray(handed_on));
    ExpectCleanEnd(daemon, SIGTERM);
  }
}

TEST_P(Relaunch, SurvivesOutputThatIsClosedOrHasNoReader) {
  // Both ends of the pipe close on exec, but the duplicate on stdout stays open. The daemon thus
  // writes to a pipe without a reader, and starts with neither stdin nor stderr.
  const auto break_output = [] {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) ::dup2(ends[1], STDOUT_FILENO);
    ::close(STDIN_FILENO);
    ::close(STDERR_FILENO);
  };
  Daemon daemon({.user = starter(), .prepare = break_output});
  ASSERT_TRUE(Serves());
  // Were number 2 left free, the next file opened could get it and receive the error messages.
  EXPECT_THAT(LinkOf(daemon, "fd/2"), testing::AnyOf("/dev/null", "/dev/full"));
  EXPECT_TRUE(Relaunches(daemon));
}

TEST_P(Relaunch, FailsWithoutLeavingADeadMount) {
  // Without any execute bit even root can't start the file, so the message is the same for both
  // starters.
  ExpectFailure("Can't start upgraded copy: start /opt/corvane-redirector: Permission denied\n",
                [&] { InstallRedirector(kProgram, 0644); });
  // The next daemon needs a program that starts before its sabotage removes it.
  InstallRedirector(kProgram);
  ExpectFailure(
      "Couldn't get the current executable: resolve /opt/corvane-redirector: No such file or "
      "directory",
      [] { fs::remove(kProgram); });
}

using Attack = RedirectorTest;

TEST_F(Attack, AProgramPutInPlaceOfAHardLinkGetsNeitherRootNorTheConnection) {
  // A hard link is the same file under a second name, so it keeps root as owner and the set-uid
  // bit, while /tmp lets the name be given to another file.
  fs::create_hard_link(kProgram, "/tmp/link");
  Daemon daemon({.user = kBob, .program = "/tmp/link"});
  ASSERT_TRUE(Serves());
  fs::remove("/tmp/link");
  // Without -p the shell would give up an effective uid by itself.
  WriteFile("/tmp/link",
            "#!/bin/sh -p\n"
            "/bin/grep -E '^(Uid|CapPrm)' /proc/$$/status\n"
            "/bin/ls -l /proc/$$/fd | /bin/grep fuse\n",
            0755);

  // The unmount for SIGTERM takes root's rights at the same moment, and fails.
  const base::UniqueFd in_use(::open("/corvane", O_PATH | O_CLOEXEC));
  daemon.Signal(SIGTERM);
  daemon.Signal(SIGUSR1);
  ASSERT_EQ(daemon.Wait(), 0);
  // The script can outlive the process that started it, so its output is complete only now.
  daemon.WaitForAll();
  // All four uids are Bob's and no capability is left. The text ends there, so the listing of
  // descriptors found none for FUSE.
  EXPECT_EQ(daemon.out(),
            "Relaunching after an upgrade\n"
            "Uid:\t1002\t1002\t1002\t1002\n"
            "CapPrm:\t0000000000000000\n");
}

}  // namespace
}  // namespace test
