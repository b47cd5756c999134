#include "updater/service/service.h"

#include <thread>

#include "tests/support/engine_rig.h"
#include "tests/support/eventually.h"
#include "tests/support/matchers.h"

namespace service {
namespace {

TEST(Service, ChecksAtTheConfiguredIntervalUntilQuitAndThenRemovesItsFile) {
  const test::ScopedEnv delay("CORVANE_UPDATER_DELAY", "2ms");
  test::EngineRig rig;
  Service service(rig.engine, rig.product, rig.log, "Corvane");
  std::thread running([&] { service.Run(); });

  const std::filesystem::path file = rig.tmp / "Corvane/updater.pid";
  EXPECT_TRUE(test::Eventually([&] { return rig.server.requests().size() >= 2; }));
  EXPECT_EQ(test::ModeOf(file), 0600);
  EXPECT_EQ(test::ModeOf(file.parent_path()), 0700);
  service.Quit();
  running.join();
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(rig.log.lines().back(), "D Cleaning up pidfile " + file.native());
}

}  // namespace
}  // namespace service
