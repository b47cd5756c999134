/*
 * Gives each redirector test a sandbox of its own, holding a CVFS mount for Alice and one build of
 * the redirector. The sandbox is built only after the machine has been asked for obstacles,
 * because building it throws where something is missing. The parameterized fixture takes build and
 * starting user from one tuple: it hands the build down to the base and leaves the user to the
 * tests. The shared checks judge a daemon by exit status, printed text, thread uids and the mounts
 * that remain.
 */
#pragma once

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/e2e/redirector/daemon.h"
#include "tests/e2e/redirector/observe.h"
#include "tests/e2e/redirector/sandbox.h"
#include "tests/support/require.h"

namespace test {

inline constexpr mode_t kSetUid = 04755;
inline const std::filesystem::path kExtensionFolder =
    "/Library/Filesystems/cvfuse.fs/Contents/Resources";

inline constexpr const char* kMountError = "Mount error, exiting cleanly: ";
// Tests compare this with all of stderr, so the newline counts and a second failure appends a
// second copy.
inline constexpr const char* kBusyUnmount =
    "Couldn't unmount cleanly: unmount /corvane: Device or resource busy\n";

// A mount that fails ends with status 0 and prints to stdout. Only the start of the text is
// compared, so an empty cause accepts any reason.
inline void ExpectMountError(const Launch& launch, const std::string& cause = "") {
  const Daemon daemon(launch);
  EXPECT_EQ(daemon.Wait(), 0);
  EXPECT_THAT(daemon.out(), testing::StartsWith(kMountError + cause));
  EXPECT_EQ(daemon.err(), "");
}

enum class Build { kLinux, kDarwin };

// A sandbox with the redirector installed set-uid root, and a CVFS mount for Alice.
class RedirectorTest : public testing::Test {
 protected:
  static constexpr const char* kAlicesTeam = "/home/alice/corvane/team";

  explicit RedirectorTest(Build build = Build::kLinux) : build_(build) {}

  void SetUp() override {
    const std::optional<std::string> obstacle = Sandbox::Obstacle();
    REQUIRE_OR_SKIP(!obstacle, *obstacle);
    sandbox_.emplace();
    sandbox_->MountCvfs("/home/alice/corvane", kAlice);
    InstallRedirector(kProgram);
    // Both names get a copy of the same file, because only this build runs a separate mount
    // program.
    if (build_ == Build::kDarwin) {
      sandbox_->Install(CVFUSE_PROGRAMS, kExtensionFolder / "load_cvfuse", 0755);
      sandbox_->Install(CVFUSE_PROGRAMS, kExtensionFolder / "mount_cvfuse", 0755);
    }
  }

  // Tests call this again to play an upgrade, or with a mode such as 0644 to make the program
  // impossible to run.
  void InstallRedirector(const std::filesystem::path& path, mode_t mode = kSetUid) {
    sandbox_->Install(build_ == Build::kLinux ? LINUX_REDIRECTOR : DARWIN_REDIRECTOR, path, mode);
  }

  std::optional<Sandbox> sandbox_;

 private:
  Build build_;
};

// Runs each test on both builds, started by root and by an ordinary user.
class EveryWayTest : public RedirectorTest,
                     public testing::WithParamInterface<std::tuple<Build, uid_t>> {
 public:
  static auto Ways() {
    return testing::Combine(testing::Values(Build::kLinux, Build::kDarwin),
                            testing::Values(kRoot, kBob));
  }

  // The tuple (kDarwin, kBob) becomes "DarwinSetUid". Test names must be unique, so a suite can't
  // pair one build with two users other than root.
  static std::string Name(const testing::TestParamInfo<ParamType>& info) {
    const auto [build, user] = info.param;
    return std::string(build == Build::kLinux ? "Linux" : "Darwin") +
           (user == kRoot ? "Root" : "SetUid");
  }

 protected:
  EveryWayTest() : RedirectorTest(std::get<Build>(GetParam())) {}

  static uid_t starter() { return std::get<uid_t>(GetParam()); }

  // Expects every thread to have the starter's uids, but for the saved one, which is root's.
  static void ExpectServingAsStarter(const Daemon& daemon) {
    const std::vector<std::string> threads = UidsOfThreads(daemon.pid());
    // Each() also accepts an empty list, so the number of threads is checked first.
    EXPECT_GE(threads.size(), 3);
    // For Bob this is "1002\t1002\t0\t1002".
    EXPECT_THAT(threads, testing::Each(fmt::format("{0}\t{0}\t0\t{0}", starter())));
  }

  static void ExpectCleanEnd(const Daemon& daemon, int signal) {
    daemon.Signal(signal);
    EXPECT_EQ(daemon.Wait(), 0) << daemon.err();
    EXPECT_THAT(RedirectorMounts(), testing::IsEmpty());
  }
};

}  // namespace test
