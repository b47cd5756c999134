#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>

#include "base/duration.h"
#include "base/error.h"
#include "base/log.h"
#include "updater/interfaces.h"
#include "updater/ticker.h"
#include "updater/updater.h"

namespace updater {

// Runs updates periodically, on a thread of its own. While it runs, the updater and the context
// belong to that thread. Start and Stop are for one other thread.
class UpdateChecker {
 public:
  // The references must outlive it. A `tick_duration` of zero or less means the default.
  UpdateChecker(Updater& updater, Context& context, base::Duration tick_duration, base::Log& log);
  UpdateChecker(const UpdateChecker&) = delete;
  UpdateChecker& operator=(const UpdateChecker&) = delete;
  ~UpdateChecker() { Stop(); }

  // Checks at once unless the last check is recent, and then once per tick. False if it was running
  // already.
  bool Start();

  // Waits for a check that is under way, and ends the thread. It can be started again.
  void Stop();

  // One check, on the calling thread.
  void Check();

  // How many checks have begun. Any thread may call.
  int64_t Count() const { return count_; }

  base::Duration tickDuration() const { return tickDuration_; }

 private:
  void Run(Ticker& ticker);
  Result<void> check();

  Updater& updater_;
  Context& context_;
  base::Log& log_;
  base::Duration tickDuration_;
  std::atomic<int64_t> count_ = 0;
  std::optional<Ticker> ticker_;  // Present while it runs.
  std::thread thread_;
};

}  // namespace updater
