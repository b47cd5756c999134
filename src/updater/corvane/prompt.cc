// The two dialogs. The prompt program takes JSON as its last argument and answers in JSON.

#include <chrono>

#include "platform/json.h"
#include "updater/corvane/context.h"
#include "updater/util/values.h"

namespace corvane {

namespace json = platform::json;
using namespace std::chrono_literals;

namespace {

// These are both the labels shown and the values expected back, so the answer is compared with
// exactly what was sent.
constexpr const char* kForceButton = "Force update";
constexpr const char* kLaterButton = "Try again later";
constexpr const char* kPausedMessage =
    "You have files, folders or a terminal open in Corvane.\n\nYou can force the update. That "
    "would "
    "be like yanking a USB drive and plugging it right back in. It'll instantly give you the "
    "latest "
    "version of Corvane, but you'll need to reopen any files you're working with. If you're "
    "working "
    "in the terminal, you'll need to cd out of /corvane and back in.";

// The reply is written through the pointers in `answer`, so the variables behind them must outlive
// the call. A key that the reply lacks leaves its variable as it was, which is why callers start
// from default values.
Result<void> Ask(const command::Program& program, const std::vector<json::Member>& input,
                 json::Record answer, base::Duration timeout, base::Log& log) {
  const Result<std::string> text = json::Encode(input, json::Layout::kCompact);
  if (!text) return Fail("Error generating input: {}", text.error());
  const Result<void> asked = command::ExecForJSON(program.Path, program.ArgsWith({*text}),
                                                  std::move(answer), timeout, log);
  if (!asked) return Fail("Error running command: {}", asked.error());
  return {};
}

// The order of this list is the order of the keys in the JSON. Semver shortens "1.2.3-4+abc" to
// "1.2.3" for display, and bytes that are not UTF-8 are left for the encoder to replace.
std::vector<json::Member> promptInput(const updater::Update& update,
                                      const updater::UpdateOptions& options,
                                      const updater::UpdatePromptOptions& prompt_options,
                                      const BuildSettings& settings) {
  return {
      {"title", fmt::format("Corvane Update: Version {}", util::Semver(update.Version))},
      {"message", fmt::format("The version you are currently running ({}) is outdated.",
                              util::Semver(options.Version))},
      {"description",
       update.Description.empty() ? settings.fallback_description : update.Description},
      {"autoUpdate", prompt_options.AutoUpdate},
      {"outPath", prompt_options.OutPath},
  };
}

Result<updater::UpdatePromptResponse> updatePrompt(const command::Program& program,
                                                   const std::vector<json::Member>& input,
                                                   base::Duration timeout, base::Log& log) {
  updater::UpdatePromptResponse response;
  RETURN_IF_ERROR(Ask(program, input,
                      {{"action", &response.Action},
                       {"autoUpdate", &response.AutoUpdate},
                       {"snooze_duration", &response.SnoozeDuration}},
                      timeout, log));
  // The engine takes an action that it does not know as consent, so none may reach it.
  if (response.Action == updater::kActionApply) return response;
  // "Apply" or a missing action becomes a cancel, while an exact snooze passes with its duration.
  if (response.Action != updater::kActionSnooze) response.Action = updater::kActionCancel;
  // Only an apply may carry the choice of automatic updates: a snooze that answers true comes back
  // as false.
  response.AutoUpdate = false;
  return response;
}

// True means wait, false means force. The comparison is exact, so "try again later" is an error
// and not a choice.
Result<bool> pausedPrompt(const command::Program& program, base::Duration timeout, base::Log& log) {
  std::string button;
  RETURN_IF_ERROR(Ask(program,
                      {{"type", "generic"},
                       {"title", "Update Paused"},
                       {"message", kPausedMessage},
                       {"buttons", std::vector<std::string>{kForceButton, kLaterButton}}},
                      {{"button", &button}}, timeout, log));
  if (button == kForceButton) return false;
  if (button == kLaterButton) return true;
  return Fail("Unexpected button result: {}", button);
}

}  // namespace

Result<std::optional<updater::UpdatePromptResponse>> Context::UpdatePrompt(
    const updater::Update& update, const updater::UpdateOptions& options,
    const updater::UpdatePromptOptions& prompt_options) {
  // Without a bundle there is no prompt program, and the caller gets an error instead of a
  // response. The optional is filled whenever this method succeeds.
  ASSIGN_OR_RETURN(const command::Program program, config_.promptProgram());
  return updatePrompt(program, promptInput(update, options, prompt_options, host_.settings), 1h,
                      log_);
}

// Both kinds of failure, no prompt program and no usable answer, are logged and give false, so
// BeforeApply lets the update go on. Only the later button gives true.
bool Context::PausedPrompt() {
  const Result<command::Program> program = config_.promptProgram();
  if (!program) {
    log_.Warningf("Error trying to get prompt path: {}", program.error());
    return false;
  }
  const Result<bool> cancel = pausedPrompt(*program, 5min, log_);
  if (!cancel) log_.Warningf("Error in paused prompt: {}", cancel.error());
  return cancel.value_or(false);
}

}  // namespace corvane
