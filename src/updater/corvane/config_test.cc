/*
 * Checks that Config keeps its settings in step with a JSON file that several instances share.
 * Most tests use the rig's `config`, often with a second Config on the same folder in the role of
 * another run, and read back through the file what the other has set. Write faults, broken
 * contents or simultaneous saves come in between. The later tests cover the age of the last check,
 * the fallbacks for failed probes and the search for the enclosing bundle.
 */
#include "updater/corvane/config.h"

#include <thread>

#include "tests/support/context_rig.h"
#include "tests/support/faults.h"
#include "tests/support/matchers.h"
#include "updater/corvane/dirs.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using test::FailsWith;
using testing::Contains;
using testing::StartsWith;

class Settings : public testing::Test, protected test::ContextRig {
 protected:
  std::filesystem::path file_ = product.settings_dir() / "updater.json";
};

TEST_F(Settings, AreSavedAtOnceAndPrivately) {
  // No file exists yet, so loading fails, but the Config stays usable and the first save creates
  // the file.
  EXPECT_THAT(config.load(), FailsWith(StartsWith("Unable to open config file: ")));
  ASSERT_OK(config.SetInstallID("abc"));
  ASSERT_OK(config.SetUpdateAuto(false));
  ASSERT_OK(config.SetLastAppliedVersion("1.2.3"));
  EXPECT_EQ(test::ReadFile(file_), R"({
  "installId": "abc",
  "auto": false,
  "autoSet": true,
  "lastAppliedVersion": "1.2.3"
})");
  EXPECT_EQ(test::ModeOf(file_), 0600);
  EXPECT_EQ(test::ModeOf(product.settings_dir()), 0700);

  Config next(host, "Corvane", "", false);
  ASSERT_OK(next.load());
  EXPECT_EQ(next.GetInstallID(), "abc");
  EXPECT_TRUE(next.GetUpdateAuto().set);
  EXPECT_EQ(next.GetLastAppliedVersion(), "1.2.3");
}

TEST_F(Settings, ASaveChangesOnlyItsOwnValue) {
  // Names no clock and so gets the system clock: waits taken through it are real.
  const Host real_time{settings, log};
  Config first(real_time, "Corvane", "", false);
  Config second(real_time, "Corvane", "", false);
  for (int round = 0; round < 50; ++round) {
    const std::string value = std::to_string(round);
    {
      // The jthread joins at the end of this block, so both saves are over before the load. In
      // round 7 both values must be "7"; had one save written back an old copy of the other's
      // value, that would still read "6".
      const std::jthread meanwhile([&] { EXPECT_OK(first.SetInstallID(value)); });
      EXPECT_OK(second.SetLastAppliedVersion(value));
    }
    ASSERT_OK(config.load());
    ASSERT_EQ(config.GetInstallID(), value);
    ASSERT_EQ(config.GetLastAppliedVersion(), value);
  }
}

TEST_F(Settings, AnUnsavedValueHoldsUntilAnotherRunChangesIt) {
  Config other(host, "Corvane", "", false);
  ASSERT_OK(other.SetInstallID("old"));
  {
    const test::ScopedFaults faults({.failing_write = "updater.json-*"});
    EXPECT_FALSE(config.SetInstallID("unsaved"));
    EXPECT_FALSE(config.SetUpdateAuto(true));
  }
  // In the file `autoSet` goes from false to true while `auto` stays false. The two count as one
  // value, so the unsaved true gives way, whereas the install ID there is still "old" and the
  // unsaved one holds.
  ASSERT_OK(other.SetUpdateAuto(false));
  ASSERT_OK(config.load());
  EXPECT_EQ(config.GetInstallID(), "unsaved");
  EXPECT_FALSE(config.GetUpdateAuto().enabled);

  // A save over unreadable contents writes what is held in memory, so the ID that failed earlier
  // now reaches the file.
  test::WriteFile(file_, "broken");
  ASSERT_OK(config.SetLastAppliedVersion("1.2.3"));
  ASSERT_OK(other.load());
  EXPECT_EQ(other.GetInstallID(), "unsaved");
}

TEST_F(Settings, NothingIsTakenFromABrokenFile) {
  // An object cut short, a number where a string belongs, and nesting deep enough to exhaust a
  // recursive parser. `auto` comes before each fault, so settings applied while parsing would
  // show.
  for (const std::string& rest :
       {std::string(), std::string(R"("installId": 5})"), R"("x": )" + std::string(100'000, '[')}) {
    test::WriteFile(file_, R"({"auto": true, )" + rest);
    EXPECT_FALSE(config.load());
    EXPECT_FALSE(config.GetUpdateAuto().enabled);
  }
}

TEST_F(Settings, WithoutAnAppNameLiveOnlyInMemory) {
  Config nameless(host, "", "", false);
  EXPECT_OK(nameless.load());
  EXPECT_THAT(nameless.SetInstallID("abc"), FailsWith("No app name for dir"));
  EXPECT_EQ(nameless.GetInstallID(), "abc");
  EXPECT_TRUE(nameless.IsLastUpdateCheckTimeRecent(1h));
}

TEST_F(Settings, TheLastCheckIsRecentUntilExactlyOneIntervalHasPassed) {
  EXPECT_TRUE(config.IsLastUpdateCheckTimeRecent(1h));
  EXPECT_THAT(log.lines(), Contains("I No last update time"));

  ASSERT_OK(config.SetInstallID("abc"));
  config.SetLastUpdateCheckTime();
  // Restamps the file with the rig's clock, since a difference of one nanosecond could not be
  // tested against real file times.
  std::filesystem::last_write_time(product.settings_dir() / "updater.last",
                                   std::chrono::file_clock::from_sys(clock.Now()));
  clock.Sleep(1h - 1ns);
  EXPECT_TRUE(config.IsLastUpdateCheckTimeRecent(1h));
  clock.Sleep(1ns);
  EXPECT_FALSE(config.IsLastUpdateCheckTimeRecent(1h));
}

TEST_F(Settings, FailedProbesLeaveTheOptionsUsable) {
  product.Break({"corvane version", "sw_vers"});
  const test::ScopedEnv no_uname("PATH", product.tmp());
  host.executable = Fail("lost");
  const updater::UpdateOptions options = config.updaterOptions();
  EXPECT_EQ(options.Version + options.OSVersion + options.DestinationPath, "");
  EXPECT_EQ(options.Arch, "amd64");
  EXPECT_THAT(
      log.lines(),
      Contains("W Couldn't get corvane version: exit status 1 ([stderr]: broken on request\n)"));
  EXPECT_THAT(config.promptProgram(), FailsWith("No destination path"));
}

TEST(AppBundleForPath, IsTheFirstElementThatEndsInApp) {
  for (const auto& [path, bundle] : {
           std::pair{"/Users/j.appleseed/Applications/Corvane.app/Contents/x",
                     "/Users/j.appleseed/Applications/Corvane.app"},
           {"/A.app/Contents/Resources/B.app/x", "/A.app"},
           {"/usr/my.apps/updater", ""},
           {"", ""},
       }) {
    EXPECT_EQ(appBundleForPath(path), bundle);
  }
}

}  // namespace
}  // namespace corvane
