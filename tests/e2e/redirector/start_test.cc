// The checks at start-up, and mounts that fail.

#include <sys/mount.h>

#include "tests/e2e/redirector/fixture.h"

namespace test {
namespace {

namespace fs = std::filesystem;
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

}  // namespace
}  // namespace test
