#include "updater/update_checker.h"

#include "tests/support/engine_rig.h"
#include "tests/support/eventually.h"
#include "tests/support/matchers.h"

namespace updater {
namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::ElementsAre;

class Checker : public testing::Test, protected test::EngineRig {
 protected:
  bool Logs(const std::string& line) {
    return test::Eventually([&] { return testing::Value(log.lines(), Contains(line)); });
  }
};

TEST_F(Checker, ChecksAtOnceOnlyIfTheLastCheckIsNotRecent) {
  product.failing = "FindUpdate";
  {
    UpdateChecker idle(engine, product, base::Duration::max(), log);
    EXPECT_TRUE(idle.Start());
    EXPECT_FALSE(idle.Start());
  }
  EXPECT_THAT(product.steps, testing::IsEmpty());

  product.recent = false;
  UpdateChecker checker(engine, product, 1h, log);
  checker.Start();
  ASSERT_TRUE(Logs("D Starting (ticker 1h0m0s)"));
  EXPECT_THAT(product.steps,
              ElementsAre("SetLastUpdateCheckTime", "FindUpdate", "AfterUpdateCheck"));
  EXPECT_THAT(log.lines(), Contains("E Error in update: Update Error (find): broken"));
}

TEST_F(Checker, ChecksOnEveryTickUntilStoppedAndCanStartAgain) {
  UpdateChecker checker(engine, product, 1ms, log);
  for (int round = 0; round < 2; ++round) {
    const int64_t before = checker.Count();
    ASSERT_TRUE(checker.Start());
    ASSERT_TRUE(test::Eventually([&] { return checker.Count() >= before + 3; }));
    checker.Stop();
    EXPECT_EQ(std::ranges::count(product.steps, "AfterUpdateCheck with update"), checker.Count());
  }
}

TEST_F(Checker, AnIntervalThatIsNotPositiveMeansOneHour) {
  for (const base::Duration interval : {0s, -5s}) {
    EXPECT_EQ(UpdateChecker(engine, product, interval, log).tickDuration(), 1h);
  }
  EXPECT_THAT(log.lines(), Contains("W Invalid check interval -5s, using 1h0m0s"));
}

TEST(Ticker, DropsTheTicksThatWereMissed) {
  Ticker ticker(20ms);
  std::this_thread::sleep_for(110ms);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(ticker.Wait());
  // One was waiting; the other two lie a whole period apart.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
}

}  // namespace
}  // namespace updater
