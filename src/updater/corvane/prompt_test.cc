/*
 * Checks what the two dialogs send to the prompt program and how its replies are understood. The
 * rig's product gives canned answers and records its calls: a test sets an answer, calls the
 * context, then looks at the result, the recorded arguments or the log. A bad reply cancels or
 * fails the update prompt, but lets the update go on in the paused one.
 */
#include "tests/support/context_rig.h"
#include "tests/support/matchers.h"

namespace corvane {
namespace {

using testing::Contains;
using testing::StartsWith;

class Prompt : public testing::Test, protected test::ContextRig {
 protected:
  // The response in a few words, or the error.
  std::string Ask(const std::string& answer) {
    product.Answer("update-prompt", answer);
    // The version suffix and the stray byte are there for the shortening and the UTF-8 repair that
    // the JSON test expects.
    const auto response = context.UpdatePrompt({.Version = "1.2.3-4+abc"}, {.Version = "v\xff"},
                                               {.AutoUpdate = true});
    if (!response) return response.error().message();
    return fmt::format("{} {} {}", (*response)->Action, (*response)->AutoUpdate,
                       (*response)->SnoozeDuration);
  }
};

TEST_F(Prompt, ShowsShortVersionsInValidJson) {
  Ask("{}");
  EXPECT_THAT(product.Calls(),
              testing::ElementsAre(
                  R"(Updater {"title":"Corvane Update: Version 1.2.3",)"
                  "\"message\":\"The version you are currently running (v\uFFFD) is outdated.\","
                  R"("description":"No notes.","autoUpdate":true,"outPath":""})"));
}

TEST_F(Prompt, AnythingButAnExactApplyOrSnoozeCancels) {
  const std::string unreadable = "Error running command: Error in result: ";
  const std::pair<std::string, std::string> cases[] = {
      {R"({"action": "apply", "autoUpdate": true})", "apply true 0"},
      {R"({"action": "snooze", "autoUpdate": true, "snooze_duration": 60})", "snooze false 60"},
      {R"({"action": "Apply", "autoUpdate": true, "snooze_duration": 5})", "cancel false 5"},
      {R"({"action": "continue"})", "cancel false 0"},
      {"null", "cancel false 0"},
      {"", unreadable},
      {R"({"action": "apply", "autoUpdate": 1})", unreadable},
      {R"({"action": "apply", "x": )" + std::string(100'000, '['), unreadable},
  };
  // A prefix is enough, as the details of the failure follow `unreadable`.
  for (const auto& [answer, expected] : cases) EXPECT_THAT(Ask(answer), StartsWith(expected));
}

TEST_F(Prompt, OnlyTheUsersChoiceToWaitStopsAnUpdateOfFilesInUse) {
  // Set to wait beforehand, so a prompt shown by mistake would make BeforeApply fail.
  product.Answer("paused-prompt", R"({"button": "Try again later"})");
  for (const char* not_in_use : {"{}", R"({"in_use": false})", "broken"}) {
    product.Answer("in-use", not_in_use);
    EXPECT_OK(context.BeforeApply({})) << not_in_use;
  }

  product.Answer("in-use", R"({"in_use": true})");
  EXPECT_THAT(context.BeforeApply({}), test::FailsWith("Canceled by user from paused prompt"));
  EXPECT_THAT(
      product.Calls().back(),
      testing::AllOf(
          StartsWith(R"(Updater {"type":"generic","title":"Update Paused","message":"You have)"),
          testing::EndsWith(R"(back in.","buttons":["Force update","Try again later"]})")));
  // A forced update, a label in the wrong case and an empty reply: only the first is a real
  // choice, yet all three let the update go on.
  for (const char* answer :
       {R"({"button": "Force update"})", R"({"button": "try again later"})", ""}) {
    product.Answer("paused-prompt", answer);
    EXPECT_OK(context.BeforeApply({})) << answer;
  }
  EXPECT_THAT(log.lines(),
              Contains("W Error in paused prompt: Unexpected button result: try again later"));
}

}  // namespace
}  // namespace corvane
