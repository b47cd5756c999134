/*
 * Tests the updater as a long-running service, which is what it becomes with no command or with
 * "service". The tests steer a live process through files in its settings and state folders, and
 * wait for lines in its log to know how far it has come. A lock lets one service run at a time,
 * and the pid file names its holder.
 */
#include <chrono>

#include "tests/e2e/updater/fixture.h"
#include "tests/support/eventually.h"

namespace test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

class Service : public UpdaterTest {
 protected:
  static bool Logs(const Subprocess& service, const std::string& text) {
    return Eventually([&] { return service.err().contains(text); });
  }

  void ChooseAutomaticUpdates() {
    WriteFile(product_.settings_dir() / "updater.json", R"({"auto": true, "autoSet": true})");
  }

  std::filesystem::path pid_file_ = product_.tmp() / "Corvane/updater.pid";
};

TEST_F(Service, UpdatesByItselfEndsAndLeavesTheLockToItsSuccessor) {
  ChooseAutomaticUpdates();
  const std::filesystem::path last = product_.settings_dir() / "updater.last";
  WriteFile(last, "");
  // The file is empty, so its age is all it can tell. Two hours is more than the ticker's one
  // hour.
  std::filesystem::last_write_time(last, std::chrono::file_clock::now() - 2h);

  const Finished first = Run({});
  ASSERT_THAT(first, Ends(0, ""));
  EXPECT_THAT(first.log, testing::EndsWith(" INFO Exiting for restart\n"));
  EXPECT_EQ(product_.Version(), "1.1.0");
  EXPECT_THAT(server_.Reports(),
              ElementsAre(StartsWith("act action=auto&"), StartsWith("success ")));

  // The application that the first one opened is still running.
  const Subprocess second = Start({"service"});
  // Getting this far takes the lock. Had the application inherited it from the first service, this
  // one would be refused as in ASecondOneIsRefused.
  ASSERT_TRUE(Logs(second, "Starting (ticker 1h0m0s)")) << second.err();
  // The first run renewed the time that was set two hours back.
  EXPECT_THAT(second.err(), HasSubstr("Last update time (is recent? true)"));
  EXPECT_EQ(ReadFile(pid_file_), std::to_string(second.pid()));
}

TEST_F(Service, KeepsRunningWhileTheUserIsBusy) {
  ChooseAutomaticUpdates();
  const std::filesystem::path state =
      product_.home() / "Library/Application Support/corvane/app-state.json";
  WriteFile(state, R"({"isUserActive": true})");
  Subprocess service = Start({}, {"CORVANE_UPDATER_DELAY=50ms"});
  // A second attempt shows that being busy delays the update without ending the service.
  ASSERT_TRUE(Logs(service, "GUI busy on attempt 2")) << service.err();
  EXPECT_EQ(product_.Version(), "1.0.0");

  WriteFile(state, R"({"isUserActive": false})");
  EXPECT_EQ(service.Wait(), 0);
  EXPECT_EQ(product_.Version(), "1.1.0");
}

TEST_F(Service, EachCheckStartsFromWhatAnotherRunSaved) {
  // With nothing on offer the service does not update and exit, but goes on checking.
  server_.api().Serve(kUpdatePath, {.body = "{}"});
  const Subprocess service = Start({}, {"CORVANE_UPDATER_DELAY=50ms"});
  ASSERT_TRUE(Logs(service, "Checking for update (ticker)")) << service.err();

  // Written only after a check was logged, so the new values can reach a later request only if the
  // settings are read again.
  WriteFile(product_.settings_dir() / "updater.json", R"({"installId": "i2", "auto": true})");
  EXPECT_TRUE(Logs(service, "&auto_update=1&ignore_snooze=0&install_id=i2&"));
}

TEST_F(Service, ASecondOneIsRefused) {
  const Subprocess first = Start({});
  // Without this wait the second service could take the lock first.
  ASSERT_TRUE(Logs(first, "Starting (ticker 1h0m0s)")) << first.err();
  const Finished second = Run({});
  EXPECT_THAT(second, Ends(0, ""));
  EXPECT_THAT(second.log, HasSubstr("ERR  updater service not starting due to lockPID error: "));
  EXPECT_EQ(ReadFile(pid_file_), std::to_string(first.pid()));
}

}  // namespace
}  // namespace test
