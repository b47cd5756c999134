/*
 * Drives the engine through an EngineRig whose product records the steps and reports it receives
 * and can be told to fail at a named step. The first test fixes the order of the steps in a run
 * that succeeds. The table then changes one thing at a time, in a fresh rig for each row, and
 * compares the error, the returned update, the reports and the installed version. The last test
 * puts bad asset names to three entry points of the engine. Each test ends by checking that
 * nothing is left in the temporary directory.
 */
#include "updater/updater.h"

#include "tests/support/engine_rig.h"
#include "tests/support/matchers.h"

namespace updater {
namespace {

using test::EngineRig;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

TEST(Update, TakesEveryStepInOrderAndCleansUp) {
  EngineRig rig;
  rig.product.offer->InstallID = "new-id";
  // A leftover with a decimal suffix, unlike the 52 base-32 characters of the run's own directory.
  // It must be gone by the Verify step, where Leftovers() may list only the new name.
  const std::filesystem::path stale = rig.tmp / "CorvaneUpdater.1234567890123456789";
  test::WriteFile(stale / "a.zip", "");
  std::filesystem::permissions(stale, std::filesystem::perms::owner_all);
  // Looks at the directory in the middle of the run, because it no longer exists once Update has
  // returned.
  rig.product.on = [&](const std::string& step) {
    if (step != "Verify") return;
    // A failed ASSERT_THAT returns from this lambda alone: the update goes on, but Leftovers()[0]
    // is not read from an empty list.
    ASSERT_THAT(rig.Leftovers(),
                ElementsAre(testing::MatchesRegex(R"(CorvaneUpdater\.[A-Z2-7]{52})")));
    EXPECT_EQ(test::ModeOf(rig.tmp / rig.Leftovers()[0]), 0700);
  };

  const Outcome outcome = rig.engine.Update(rig.product);
  EXPECT_OK(outcome.result);
  EXPECT_TRUE(outcome.update);
  // The install ID is saved before the prompt, the auto preference only after the answer to it.
  EXPECT_THAT(rig.product.steps, ElementsAre("FindUpdate", "SetInstallID", "BeforeUpdatePrompt",
                                             "UpdatePrompt", "SetUpdateAuto", "ReportAction",
                                             "Verify", "BeforeApply", "Apply", "AfterApply"));
  EXPECT_THAT(rig.product.reports, ElementsAre("apply", "success"));
  EXPECT_EQ(rig.product.install_id, "new-id");
  EXPECT_EQ(rig.Installed(), "1.1.0");
  EXPECT_THAT(rig.Leftovers(), IsEmpty());
}

using Arrange = std::function<void(EngineRig&)>;

// Captures by copy, since the returned function outlives `step`. The offered ID gives the
// SetInstallID step something to save.
Arrange Failing(std::string step) {
  return [=](EngineRig& rig) {
    rig.product.offer->InstallID = "new-id";
    rig.product.failing = step;
  };
}

Arrange Answering(std::string action) {
  return [=](EngineRig& rig) { rig.product.answer->Action = action; };
}

TEST(Update, Outcomes) {
  // Stands for the report of the run's own error.
  const std::string same = "=";
  // A row that leaves `installed` at its default must not have replaced the bundle. AfterApply
  // fails with 1.1.0 in place, because the swap is already done by then. Failures to save the
  // install ID or the auto preference are reported, yet the run goes on to succeed.
  const struct {
    Arrange arrange;
    std::string error;  // How the message begins; empty for success.
    bool returns_update;
    std::vector<std::string> reports;
    std::string installed = "1.0.0";
  } cases[] = {
      {Failing("FindUpdate"), "Update Error (find): broken", false, {same}},
      {[](auto& rig) { rig.product.offer.reset(); }, "", false, {}},
      {[](auto& rig) { rig.product.offer->NeedUpdate = false; }, "", false, {}},
      {[](auto& rig) { rig.product.offer->Asset.reset(); }, "", true, {"success"}},
      {[](auto& rig) { rig.product.offer->Asset->URL = ""; }, "", true, {"success"}},
      {[](auto& rig) { rig.server.Serve("/a.zip", {.status = 404}); },
       "Update Error (download): Responded with 404 Not Found",
       true,
       {same}},
      {[](auto& rig) { rig.server.Serve("/a.zip", {.body = "tampered"}); },
       "Update Error (download): Invalid digest",
       true,
       {same}},
      {[](auto& rig) { rig.tmpdir.Set(rig.product.bundle / "version"); },
       "Update Error (download): stat",
       true,
       {same}},
      {Failing("BeforeUpdatePrompt"), "broken", true, {same}},
      {Failing("UpdatePrompt"), "Update Error (prompt): broken", true, {same}},
      {[](auto& rig) { rig.product.answer.reset(); },
       "Update Error (prompt): No response",
       true,
       {same}},
      {Answering("error"), "Update Error (prompt): Unknown prompt error", true, {same}},
      {Answering("cancel"), "Update Error (cancel): Canceled", true, {"cancel"}},
      {Answering("snooze"), "Update Error (cancel): Snoozed update", true, {"snooze"}},
      {Answering("uiBusy"), "Update Error (guiBusy): User active, retrying later", false, {}},
      {Answering("continue"), "", true, {"success"}, "1.1.0"},
      {Answering("whatever"), "", true, {"success"}, "1.1.0"},
      {Failing("Verify"), "Update Error (verify): broken", true, {"apply", same}},
      {Failing("BeforeApply"), "Update Error (apply): broken", true, {"apply", same}},
      {Failing("Apply"), "Update Error (apply): broken", true, {"apply", same}},
      {Failing("AfterApply"), "Update Error (apply): broken", true, {"apply", same}, "1.1.0"},
      {Failing("SetInstallID"),
       "",
       true,
       {"Update Error (config): Error saving install ID: broken", "apply", "success"},
       "1.1.0"},
      {Failing("SetUpdateAuto"),
       "",
       true,
       {"Update Error (config): Error setting auto preference: broken", "apply", "success"},
       "1.1.0"},
  };
  // Copies the row, because its reports are rewritten below.
  for (auto expected : cases) {
    EngineRig rig;
    expected.arrange(rig);
    const Outcome outcome = rig.engine.Update(rig.product);
    // Taken after the run, so that a failed expectation shows what the run logged.
    SCOPED_TRACE(testing::PrintToString(rig.log.lines()));
    if (expected.error.empty()) {
      EXPECT_OK(outcome.result);
    } else {
      // Has to be an ASSERT, as the next line reads error(), which a successful result does not
      // have.
      ASSERT_THAT(outcome.result, test::FailsWith(StartsWith(expected.error)));
      // The table knows only how a message begins, while a report carries all of it. So {"apply",
      // "="} becomes "apply" followed by the full text of this run's error.
      std::ranges::replace(expected.reports, same, outcome.result.error().message());
    }
    EXPECT_EQ(outcome.update.has_value(), expected.returns_update);
    EXPECT_EQ(rig.product.reports, expected.reports);
    EXPECT_EQ(rig.Installed(), expected.installed);
    EXPECT_THAT(rig.Leftovers(), IsEmpty());
  }
}

TEST(Update, AnAssetNameMustBeOnePlainFileName) {
  using namespace std::string_literals;
  EngineRig rig;
  const auto refused = test::FailsWith(StartsWith("Update Error (download): Invalid asset name"));
  // The `s` suffix keeps the whole of "a\0b". Made from a plain literal, the string would end at
  // the zero byte and be the acceptable name "a".
  for (const std::string& name : {""s, "."s, ".."s, "../a.zip"s, "a/b"s, "a\0b"s}) {
    rig.product.offer->Asset->Name = name;
    EXPECT_THAT(rig.engine.Update(rig.product).result, refused);
    EXPECT_THAT(rig.engine.CheckAndDownload(rig.product), refused);
    EXPECT_THAT(rig.engine.ApplyDownloaded(rig.product), refused);
  }
  // The name is refused before anything is requested, so a bad one costs no traffic and creates no
  // file.
  EXPECT_THAT(rig.server.requests(), IsEmpty());
  EXPECT_THAT(rig.Leftovers(), IsEmpty());
}

}  // namespace
}  // namespace updater
