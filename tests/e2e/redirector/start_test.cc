// The checks at start-up, and mounts that fail.

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <functional>
#include <vector>

#include "tests/e2e/redirector/fixture.h"
#include "tests/support/eventually.h"

namespace test {
namespace {

namespace fs = std::filesystem;
using testing::Each;
using testing::IsEmpty;

void ExpectRefusal(const Launch& launch, const std::string& message) {
  const Daemon daemon(launch);
  EXPECT_EQ(daemon.Wait(), 1) << message;
  EXPECT_EQ(daemon.out(), "");
  EXPECT_EQ(daemon.err(), message);
  EXPECT_THAT(RedirectorMounts(), IsEmpty());
}

using Start = RedirectorTest;

TEST_F(Start, WantsExactlyOneArgument) {
  const std::string usage = "Usage: /opt/corvane-redirector <mountpoint>\n";
  ExpectRefusal({.arguments = {}}, usage);
  ExpectRefusal({.arguments = {"/corvane", "/corvane"}}, usage);
}

TEST_F(Start, RefusesAllButTheTwoMountPointsOfTheRunMode) {
  const struct {
    std::string mode, mountpoint, allowed;
  } cases[] = {
      {"", "/corvane/", "/corvane or /Volumes/Corvane"},
      {"", "/Volumes/corvane", "/corvane or /Volumes/Corvane"},
      {"", "/corvane/../etc", "/corvane or /Volumes/Corvane"},
      {"Devel", "/corvane.devel", "/corvane or /Volumes/Corvane"},
      {"devel", "/corvane", "/corvane.devel or /Volumes/CorvaneDevel"},
      {"staging", "/Volumes/Corvane", "/corvane.staging or /Volumes/CorvaneStaging"},
  };
  for (const auto& [mode, mountpoint, allowed] : cases) {
    ExpectRefusal(
        {.user = kBob, .arguments = {mountpoint}, .environment = {"CORVANE_RUN_MODE=" + mode}},
        fmt::format("ERROR: The redirector may only mount at {}; {} is an invalid mountpoint\n",
                    allowed, mountpoint));
  }
}

TEST_F(Start, NeedsBothUsersInTheDatabaseWithUidsOf31Bits) {
  const struct {
    std::string database;
    uid_t user;
    std::string message;
  } cases[] = {
      {"bob:x:1002:1::/:\n", kBob, "ERROR: can't find root user: unknown user root\n"},
      {"root:x:2147483648:0::/:\n", kBob,
       "ERROR: can't convert root's UID 2147483648: value out of range"},
      // An entry too long for the first buffer is still found.
      {"root:x:0:0:" + std::string(5000, 'x') + ":/:\n", kBob,
       "ERROR: can't get the current user: unknown user 1002"},
      {"root:x:0:0::/:\nbig:x:2147483648:1::/:\n", 2147483648,
       "ERROR: can't convert big's UID 2147483648: value out of range"},
  };
  for (const auto& [database, user, message] : cases) {
    WriteFile("/etc/passwd", database);
    ExpectRefusal({.user = user}, message);
  }
}

TEST_F(Start, NeedsTheSetUidBitUnlessRootStartsIt) {
  InstallRedirector(kProgram, 0755);
  ExpectRefusal({.user = kBob}, "Can't setreuid: Operation not permitted\n");
}

TEST_F(Start, KeepsTheStartersEnvironmentFromLibfuse) {
  const Daemon daemon({.user = kBob, .environment = {"FUSE_THREAD_STACK=-1"}});
  EXPECT_TRUE(Serves());
}

class FailedMount : public EveryWayTest {};
INSTANTIATE_TEST_SUITE_P(, FailedMount, FailedMount::Ways(), FailedMount::Name);

TEST_P(FailedMount, EndsWithStatusZero) {
  fs::remove("/corvane");
  ExpectMountError({.user = starter()});

  fs::create_directory_symlink("/home", "/corvane");
  ExpectMountError({.user = starter()}, "mount /corvane: Not a directory\n");
  EXPECT_THAT(RedirectorMounts(), IsEmpty());
}

TEST_P(FailedMount, LeavesNoMountThatItCouldNotClaim) {
  // Room for itself, the folder and the lock of the starts.
  ASSERT_EQ(::mount("full", "/var/run", "tmpfs", 0, "nr_inodes=3"), 0);
  const Daemon daemon({.user = starter()});
  EXPECT_EQ(daemon.Wait(), 0);
  EXPECT_THAT(daemon.out(), testing::EndsWith(".claim: No space left on device\n"));
  EXPECT_THAT(RedirectorMounts(), IsEmpty());
}

// Root's rights are for the locks, the mount and the unmount. The starter sees nothing through
// them.
class StartersRights : public EveryWayTest {};
INSTANTIATE_TEST_SUITE_P(, StartersRights,
                         testing::Combine(testing::Values(Build::kLinux, Build::kDarwin),
                                          testing::Values(kBob)),
                         StartersRights::Name);

TEST_P(StartersRights, AreAllThatItLooksUpOrResolvesWith) {
  fs::permissions("/etc/passwd", fs::perms::owner_read);
  ExpectRefusal({.user = starter()},
                "ERROR: can't find root user: look up user root: Permission denied\n");
  fs::permissions("/etc/passwd", fs::perms{0644});

  // Only the macOS build hands its own path on, to the mount program. Here it is started from a
  // folder that the starter can no longer reach from the root.
  if (std::get<Build>(GetParam()) != Build::kDarwin) return;
  InstallRedirector("/hidden/folder/corvane-redirector");
  fs::permissions("/hidden", fs::perms::owner_all);
  const auto enter = [] {
    if (::chdir("/hidden/folder") != 0) std::abort();
  };
  ExpectMountError({.user = starter(), .program = "./corvane-redirector", .prepare = enter},
                   "resolve /hidden/folder/./corvane-redirector: Permission denied\n");
}

// Each build by a user who runs nothing else, so that the limit counts the daemon's threads alone.
class ShortOfThreads : public EveryWayTest {};
INSTANTIATE_TEST_SUITE_P(, ShortOfThreads,
                         testing::Values(std::tuple(Build::kLinux, kCarol),
                                         std::tuple(Build::kDarwin, kDave)),
                         ShortOfThreads::Name);

std::function<void()> LimitThreads(rlim_t threads) {
  return [threads] {
    const rlimit limit = {.rlim_cur = threads, .rlim_max = threads};
    if (::setrlimit(RLIMIT_NPROC, &limit) != 0) std::abort();
  };
}

// Whether the process has ended. It is left for Daemon::Wait.
bool HasEnded(const Daemon& daemon) {
  siginfo_t info = {};
  return ::waitid(P_PID, daemon.pid(), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}

TEST_P(ShortOfThreads, RemovesTheMountThatItCannotServeAndSaysWhy) {
  // Each thread more takes a start one step further, whatever threads a sanitizer adds.
  std::vector<std::string> failures;
  for (rlim_t threads = 1; failures.size() < 10; ++threads) {
    const Daemon daemon({.user = starter(), .prepare = LimitThreads(threads)});
    const auto answers = [] {
      return ReadLinkAs(kRoot, "/corvane/CVFS_NOT_RUNNING") == "/dev/null";
    };
    ASSERT_TRUE(Eventually([&] { return HasEnded(daemon) || answers(); }));
    if (!HasEnded(daemon)) {
      ExpectCleanEnd(daemon, SIGTERM);
      break;
    }
    EXPECT_EQ(daemon.Wait(), 0) << threads << " threads";
    EXPECT_EQ(daemon.err(), "");
    EXPECT_THAT(RedirectorMounts(), IsEmpty()) << threads << " threads";
    failures.push_back(daemon.out());
  }

  // Before the first thread for requests it starts one for signals and, on macOS, one that waits
  // for the mount program.
  const size_t own_threads = std::get<Build>(GetParam()) == Build::kDarwin ? 2 : 1;
  ASSERT_GT(failures.size(), own_threads);
  const std::string lack = ": Resource temporarily unavailable\n";
  const std::vector<std::string> starts(failures.begin(), failures.end() - 1);
  EXPECT_THAT(starts, Each(kMountError + std::string("start thread") + lack));
  EXPECT_EQ(failures.back(), kMountError + std::string("serve: error creating thread") + lack);
}

}  // namespace
}  // namespace test
