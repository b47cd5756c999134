// The macOS build's way to mount: through the programs of the kernel extension.

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "tests/e2e/redirector/fixture.h"
#include "tests/support/eventually.h"

namespace test {
namespace {

namespace fs = std::filesystem;
using testing::IsEmpty;

constexpr const char* kLog = "/tmp/cvfuse.log";

class DarwinMount : public RedirectorTest {
 protected:
  DarwinMount() : RedirectorTest(Build::kDarwin) {}

  static void Hold(const std::string& step) { WriteFile("/tmp/cvfuse.hold-" + step, ""); }
  static void Release(const std::string& step) { fs::remove("/tmp/cvfuse.hold-" + step); }

  static bool Starts(std::string_view program) {
    return Eventually([&] { return fs::exists(kLog) && ReadFile(kLog).contains(program); });
  }
};

TEST_F(DarwinMount, LoadsTheExtensionOnceAndRunsItsProgramsAsRootWithNothingOfTheStarters) {
  fs::create_directories("/Volumes/Corvane");
  const auto leave_things_behind = [] {
    ::umask(0);
    if (::chdir("/tmp") != 0 || ::dup2(::open("/etc/passwd", O_RDONLY), 50) < 0) std::abort();
  };
  const Daemon first({.user = kBob,
                      .environment = {"PATH=/tmp", "CORVANE_RUN_MODE=x"},
                      .program = "../opt/corvane-redirector",
                      .prepare = leave_things_behind});
  ASSERT_TRUE(Serves());
  const Daemon second({.user = kBob, .arguments = {"/Volumes/Corvane"}});
  ASSERT_TRUE(Serves("/Volumes/Corvane"));

  const std::string setting = "euid=0 umask=22 cwd=/ /dev/null /dev/null /dev/null";
  const auto mount = [&](std::string_view mountpoint) {
    return fmt::format(
        "mount_cvfuse -o allow_other,fsname=corvane-redirector,ro,volname=corvane,nobrowse,"
        "nolocalcaches 3 {} MOUNT_CVFUSE_DAEMON_PATH=/opt/corvane-redirector {} /dev/cvfuse1\n",
        mountpoint, setting);
  };
  EXPECT_EQ(ReadFile(kLog),
            "load_cvfuse " + setting + "\n" + mount("/corvane") + mount("/Volumes/Corvane"));
}

TEST_F(DarwinMount, SaysWhichStepFailed) {
  const std::string folder = kExtensionFolder;
  fs::remove(kExtensionFolder / "load_cvfuse");
  ExpectMountError({}, "start " + folder + "/load_cvfuse: No such file or directory\n");

  WriteFile("/dev/cvfuse0", "busy");
  ExpectMountError({}, "no free /dev/cvfuse device\n");

  fs::create_symlink("/dev/null", "/dev/cvfuse1");
  ExpectMountError({}, folder + "/mount_cvfuse: exit status 1\n");
}

TEST_F(DarwinMount, ServesAsTheUserWhileTheProgramRunsAndTakesItsFailureForTheMounts) {
  Hold("end");
  const Daemon daemon({.user = kBob});
  ASSERT_TRUE(Serves());
  EXPECT_THAT(UidsOfThreads(daemon.pid()), testing::Each("1002\t1002\t0\t1002"));

  WriteFile("/tmp/cvfuse.fail", "");
  Release("end");
  EXPECT_EQ(daemon.Wait(), 0);
  EXPECT_EQ(daemon.out() + daemon.err(),
            kMountError + kExtensionFolder.native() + "/mount_cvfuse: exit status 1\n");
  EXPECT_THAT(RedirectorMounts(), IsEmpty());
}

TEST_F(DarwinMount, HearsASignalOnceItHasMountedThoughTheProgramNeverEnds) {
  Hold("mount");
  Hold("end");
  const Daemon daemon({.user = kBob});
  ASSERT_TRUE(Starts("mount_cvfuse"));
  daemon.Signal(SIGTERM);
  Release("mount");
  EXPECT_EQ(daemon.Wait(), 0);
  Release("end");
  daemon.WaitForAll();
  EXPECT_THAT(RedirectorMounts(), IsEmpty());
}

TEST_F(DarwinMount, LetsEverySignalWaitAWhileForAProgramThatKeepsTheMountBusy) {
  Hold("look");
  const Daemon daemon({.user = kBob});
  ASSERT_TRUE(Serves());
  daemon.Signal(SIGTERM);
  ASSERT_TRUE(Eventually([&] { return daemon.err() == kBusyUnmount; })) << daemon.err();

  daemon.Signal(SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // For an unmount that is too early.
  ASSERT_EQ(daemon.err(), kBusyUnmount);
  Release("look");
  EXPECT_EQ(daemon.Wait(), 0);
  EXPECT_THAT(RedirectorMounts(), IsEmpty());
}

TEST_F(DarwinMount, CannotBeSuspendedByItsStarterSoAsToHoldUpOtherStarts) {
  Hold("load");
  Hold("mount");
  const Daemon first({.user = kBob});
  ASSERT_TRUE(Starts("load_cvfuse"));
  EXPECT_EQ(StatusOf(first.pid(), "Uid"), "0\t0\t0\t0") << "or Bob could send it SIGSTOP";
  ASSERT_EQ(::kill(-first.pid(), SIGTSTP), 0);  // As his terminal would.
  Release("load");
  ASSERT_TRUE(Starts("mount_cvfuse"));

  // Once it is Bob's again he can, and the program then waits for its answer.
  ASSERT_TRUE(Eventually([&] { return StatusOf(first.pid(), "Uid") == "1002\t1002\t0\t1002"; }));
  first.Suspend();
  Release("mount");
  ExpectMountError({}, "mount /corvane: Device or resource busy\n");
}

TEST_F(DarwinMount, KeepsTheNextStartWaitingForAProgramThatOutlivesItsDaemon) {
  Hold("mount");
  const Daemon killed({.user = kBob});
  ASSERT_TRUE(Starts("mount_cvfuse"));
  killed.Signal(SIGKILL);
  killed.Wait();

  const Daemon next({.user = kAlice});
  ASSERT_TRUE(Eventually([&] { return StatusOf(next.pid(), "State") == "S (sleeping)"; }));
  Release("mount");
  killed.WaitForAll();
  ASSERT_TRUE(Serves());
  EXPECT_THAT(RedirectorMounts(), testing::SizeIs(1));
}

}  // namespace
}  // namespace test
