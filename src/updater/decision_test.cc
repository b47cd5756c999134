/*
 * Runs the whole engine against a fake product to pin down when an update goes ahead, waits for
 * the user or asks. The tests set the stored preference, write the activity file and then look at
 * the outcome, the reports and the log. The engine lives as long as a test, so its count of busy
 * runs carries over from one run to the next.
 */
#include "tests/support/engine_rig.h"
#include "tests/support/matchers.h"

namespace updater {
namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::ElementsAre;

// It has no time of change, which therefore stays 0: the user is active by the flag alone.
constexpr const char* kActive = R"({"isUserActive": true})";

class Decision : public testing::Test, protected test::EngineRig {
 protected:
  // With the preference on and no override, the engine decides by itself and shows no prompt.
  Decision() { product.automatic = {.enabled = true, .set = true}; }

  // False if the run ends because the user is busy.
  bool Updates() {
    const Outcome outcome = engine.Update(product);
    if (outcome.result) return true;
    EXPECT_THAT(outcome.result,
                test::FailsWith("Update Error (guiBusy): User active, retrying later"));
    EXPECT_FALSE(outcome.update);
    return false;
  }

  // The odd key and the extra one are deliberate: names must match whatever their case, and
  // unknown members must do no harm.
  std::string ChangedAgo(std::chrono::milliseconds age) {
    return fmt::format(R"({{"CHANGEDATMS": {}, "x": 1}})",
                       (clock.Now() - age).time_since_epoch() / 1ms);
  }
};

TEST_F(Decision, AnAutomaticUpdateWaitsOnlyForAUserKnownToBeActive) {
  EXPECT_TRUE(Updates()) << "without a file";
  EXPECT_THAT(product.reports, ElementsAre("auto", "success"));

  // The window is 300 s, edge included. One millisecond more is cut down to a whole second, 301 s
  // ago, and counts as idle; the edge itself holds only with the clock on a whole second. A time
  // in the future counts as active, the extreme values must not overflow, and the last three texts
  // do not decode, so the user counts as idle.
  const std::pair<std::string, bool> cases[] = {
      {kActive, false},
      {ChangedAgo(300s), false},
      {ChangedAgo(300'001ms), true},
      {ChangedAgo(-1h), false},
      {R"({"changedAtMs": 9223372036854775807})", false},
      {R"({"changedAtMs": -9223372036854775808})", true},
      {R"({"isUserActive": "yes"})", true},
      {R"({"isUserActive": true)", true},
      {R"({"isUserActive": true, "x": )" + std::string(100'000, '['), true},
  };
  for (const auto& [state, updates] : cases) {
    test::WriteFile(product.app_state, state);
    EXPECT_EQ(Updates(), updates) << state.substr(0, 50);
  }
}

// The first look finds no file, so the run goes on to report "auto". The file appears during that
// report, and the second look stops the run before anything else is reported.
TEST_F(Decision, AUserWhoComesBackDuringTheReportIsWaitedFor) {
  product.on = [&](const std::string& step) {
    if (step == "ReportAction") test::WriteFile(product.app_state, kActive);
  };
  EXPECT_FALSE(Updates());
  EXPECT_THAT(product.reports, ElementsAre("auto"));
}

TEST_F(Decision, AfterSixHoursTheUpdateHappensAndTheCountStartsAnew) {
  test::WriteFile(product.app_state, kActive);
  // A run gives up waiting once count times tick reaches six hours. With a tick of 2h the counts
  // 0, 1 and 2 still wait, and at 3 the update happens. The next row only works out if the count
  // is back at 0.
  for (const auto& [tick, waits] : {std::pair{1h, 6}, {2h, 3}, {7h, 1}}) {
    engine.SetTickDuration(tick);
    for (int i = 0; i < waits; ++i) EXPECT_FALSE(Updates());
    EXPECT_TRUE(Updates());
    EXPECT_THAT(log.lines(),
                Contains(fmt::format("W Waited for GUI {} times - ignoring busy", waits)));
  }
}

// Neither look at the user is taken for a check command, so the active user in the file makes no
// difference.
TEST_F(Decision, ACheckCommandDoesNotWait) {
  test::WriteFile(product.app_state, kActive);
  product.check_command = true;
  EXPECT_TRUE(Updates());
}

TEST_F(Decision, ThePromptIsPresetUnlessTheUserOptedOut) {
  // The override makes the engine ask even in the row where updates are automatic.
  product.auto_override = true;
  product.answer = {.Action = kActionContinue, .AutoUpdate = true};
  for (const auto& [enabled, set, preset] :
       {std::tuple{false, false, true}, {false, true, false}, {true, true, true}}) {
    product.automatic = {enabled, set};
    EXPECT_TRUE(Updates());
    EXPECT_EQ(product.prompted.AutoUpdate, preset);
  }
  // An answer of kActionContinue lets the update go ahead but leaves the stored preference alone,
  // even though it carries a value for it.
  EXPECT_THAT(product.steps, testing::Not(Contains("SetUpdateAuto")));
}

}  // namespace
}  // namespace updater
