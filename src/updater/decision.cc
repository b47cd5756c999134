// Whether a downloaded update is applied now: by the stored preference, or by asking.

#include <chrono>

#include "platform/json.h"
#include "updater/update_error.h"
#include "updater/updater.h"
#include "updater/util/file.h"

namespace updater {
namespace {

// How long after the last change of state the user still counts as active.
constexpr std::chrono::minutes kActivityWindow{5};
// How long a busy user can hold an automatic update off.
constexpr std::chrono::hours kLongestWait{6};

// The desktop application's activity file.
struct guiAppState {
  bool IsUserActive = false;
  int64_t ChangedAtMs = 0;  // Since the epoch.

  bool IsActiveAt(base::Clock::WallTime now) const {
    // Compared in seconds, where no value from the file can overflow.
    const std::chrono::sys_seconds changed(std::chrono::seconds(ChangedAtMs / 1000));
    return IsUserActive ||
           changed >= std::chrono::ceil<std::chrono::seconds>(now - kActivityWindow);
  }
};

std::unexpected<Error> FailAs(ErrorType type, const char* reason) {
  return Fail(UpdateError{type, Error(reason)});
}

}  // namespace

// Succeeds if the update is to go ahead.
Result<void> Updater::Decide(Context& context, const updater::Update& update,
                             const UpdateOptions& options) {
  // Asked first, because an automatic decision starts the count anew.
  const bool overdue = HasWaitedLongEnough();
  ASSIGN_OR_RETURN(const UpdatePromptResponse response,
                   InStep(ErrorType::kPrompt, promptForUpdateAction(context, update, options)));
  const UpdateAction& action = response.Action;

  if (action == kActionApply || action == kActionAuto || action == kActionCancel ||
      action == kActionSnooze) {
    context.ReportAction(response, update, options);
  }
  if (action == kActionError) return FailAs(ErrorType::kPrompt, "Unknown prompt error");
  if (action == kActionCancel) return FailAs(ErrorType::kCancel, "Canceled");
  if (action == kActionSnooze) return FailAs(ErrorType::kCancel, "Snoozed update");

  // The report took time, in which the user may have come back.
  const bool check_again = action == kActionAuto && !context.IsCheckCommand() && !overdue;
  if (action == kActionUIBusy || (check_again && checkUserActive(context))) {
    return FailAs(ErrorType::kGUIBusy, "User active, retrying later");
  }
  return {};
}

Result<UpdatePromptResponse> Updater::promptForUpdateAction(Context& context,
                                                            const updater::Update& update,
                                                            const UpdateOptions& options) {
  log_.Debug("Prompt for update");
  const Config::UpdateAuto automatic = config_.GetUpdateAuto();
  const bool overridden = config_.GetUpdateAutoOverride();
  log_.Debugf("Auto update: {} (set={} autoOverride={})", automatic.enabled, automatic.set,
              overridden);

  if (automatic.enabled && !overridden) {
    if (!context.IsCheckCommand()) {
      if (checkUserActive(context)) return UpdatePromptResponse{.Action = kActionUIBusy};
      guiBusyCount_ = 0;
    }
    return UpdatePromptResponse{.Action = kActionAuto};
  }

  const UpdatePromptOptions prompt_options{.AutoUpdate = automatic.enabled || !automatic.set};
  ASSIGN_OR_RETURN(const std::optional<UpdatePromptResponse> response,
                   context.GetUpdateUI().UpdatePrompt(update, options, prompt_options));
  if (!response) return Fail("No response");

  if (response->Action != kActionContinue) {
    log_.Debugf("Update prompt response: {}", Dump(*response));
    if (const Result<void> saved = config_.SetUpdateAuto(response->AutoUpdate); !saved) {
      ReportUnsaved(context, fmt::format("Error setting auto preference: {}", saved.error()),
                    update, options);
    }
  }
  return *response;
}

// In any doubt the user counts as idle, so that a broken file cannot stop updates.
bool Updater::checkUserActive(Context& context) {
  if (HasWaitedLongEnough()) {
    log_.Warningf("Waited for GUI {} times - ignoring busy", guiBusyCount_);
    return false;
  }
  const Result<std::string> text = util::ReadFile(context.GetAppStatePath());
  if (!text) {
    log_.Warningf("Error reading GUI state - proceeding: {}", text.error());
    return false;
  }
  guiAppState state;
  const Result<void> decoded = platform::json::Decode(
      *text, {{"isUserActive", &state.IsUserActive}, {"changedAtMs", &state.ChangedAtMs}});
  if (!decoded) {
    log_.Warningf("Error parsing GUI state - proceeding: {}", decoded.error());
    return false;
  }
  if (!state.IsActiveAt(clock_.Now())) return false;
  log_.Infof("GUI busy on attempt {}", ++guiBusyCount_);
  return true;
}

bool Updater::HasWaitedLongEnough() const { return guiBusyCount_ * tickDuration_ >= kLongestWait; }

}  // namespace updater
