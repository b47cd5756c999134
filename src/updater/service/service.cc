#include "updater/service/service.h"

#include "updater/corvane/dirs.h"
#include "updater/util/env.h"

namespace service {

void Service::Run() {
  const Result<std::unique_ptr<LockPIDFile>> lock = lockPID();
  if (!lock) {
    log_.Errorf("updater service not starting due to lockPID error: {}", lock.error());
    return;
  }
  Start();
  AwaitQuit();
  // No check may outlast the lock.
  updateChecker_.reset();
}

Result<std::unique_ptr<LockPIDFile>> Service::lockPID() {
  ASSIGN_OR_RETURN(const std::filesystem::path dir, corvane::CacheDir(appName_));
  auto lock = std::make_unique<LockPIDFile>(dir / "updater.pid", log_);
  RETURN_IF_ERROR(lock->Lock());
  log_.Debugf("update pid file {} created, updater service starting", lock->name().native());
  return lock;
}

void Service::Start() {
  const base::Duration delay =
      util::EnvDuration("CORVANE_UPDATER_DELAY", updater::DefaultTickDuration);
  updater::UpdateChecker& checker = updateChecker_.emplace(updater_, context_, delay, log_);
  updater_.SetTickDuration(checker.tickDuration());
  checker.Start();
}

void Service::AwaitQuit() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return quit_requested_; });
  quit_requested_ = false;
  changed_.notify_all();
}

void Service::Quit() {
  std::unique_lock lock(mutex_);
  quit_requested_ = true;
  changed_.notify_all();
  changed_.wait(lock, [&] { return !quit_requested_; });
}

}  // namespace service
