#include "updater/update_checker.h"

#include <functional>

namespace updater {

UpdateChecker::UpdateChecker(Updater& updater, Context& context, base::Duration tick_duration,
                             base::Log& log)
    : updater_(updater), context_(context), log_(log), tickDuration_(tick_duration) {
  if (tickDuration_ <= base::Duration::zero()) {
    tickDuration_ = DefaultTickDuration;
    log_.Warningf("Invalid check interval {}, using {}", base::FormatDuration(tick_duration),
                  base::FormatDuration(tickDuration_));
  }
}

bool UpdateChecker::Start() {
  if (ticker_) return false;
  thread_ = std::thread(&UpdateChecker::Run, this, std::ref(ticker_.emplace(tickDuration_)));
  return true;
}

void UpdateChecker::Stop() {
  if (!ticker_) return;
  ticker_->Stop();
  thread_.join();
  ticker_.reset();
}

void UpdateChecker::Run(Ticker& ticker) {
  if (!updater_.config().IsLastUpdateCheckTimeRecent(tickDuration_)) Check();
  log_.Debugf("Starting (ticker {})", base::FormatDuration(tickDuration_));
  while (ticker.Wait()) {
    log_.Debugf("Checking for update (ticker)");
    Check();
  }
}

void UpdateChecker::Check() {
  // First, so that a check that ends the process still counts.
  updater_.config().SetLastUpdateCheckTime();
  if (const Result<void> checked = check(); !checked) {
    log_.Errorf("Error in update: {}", checked.error());
  }
}

Result<void> UpdateChecker::check() {
  ++count_;
  const Outcome outcome = updater_.Update(context_);
  context_.AfterUpdateCheck(outcome.update);
  return outcome.result;
}

}  // namespace updater
