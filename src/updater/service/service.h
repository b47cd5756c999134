#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "base/error.h"
#include "base/log.h"
#include "updater/interfaces.h"
#include "updater/service/pid_file.h"
#include "updater/update_checker.h"
#include "updater/updater.h"

namespace service {

// The long-lived service, of which one runs for each app name and temporary directory.
class Service {
 public:
  // The references must outlive it.
  Service(updater::Updater& updater, updater::Context& context, base::Log& log,
          std::string app_name)
      : updater_(updater), context_(context), log_(log), appName_(std::move(app_name)) {}

  // Holds the pid lock and checks periodically until Quit. Returns at once, having logged why, if
  // the lock cannot be taken.
  void Run();

  // From another thread: waits until Run has begun to end.
  void Quit();

 private:
  Result<std::unique_ptr<LockPIDFile>> lockPID();
  void Start();
  void AwaitQuit();

  updater::Updater& updater_;
  updater::Context& context_;
  base::Log& log_;
  std::string appName_;
  std::optional<updater::UpdateChecker> updateChecker_;

  std::mutex mutex_;
  std::condition_variable changed_;
  bool quit_requested_ = false;
};

}  // namespace service
