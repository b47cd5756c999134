#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace redirector {

// Keeps SIGINT, SIGTERM and SIGUSR1 pending for a SignalTask, whatever mask and dispositions the
// process inherited, and keeps SIGPIPE from ending it. Call it before any thread is started.
void HoldSignals();

// A thread that acts on the held signals. It runs one action at a time, so that a relaunch never
// runs while an unmount holds root's rights.
class SignalTask {
 public:
  struct Actions {
    // For the first SIGINT or SIGTERM; later ones are ignored. Returns true if the process is on
    // its way out, and no further signal is to be acted on.
    std::function<bool()> interrupt;
    // For the first SIGUSR1, after which no signal is acted on.
    std::function<void()> relaunch;
  };

  explicit SignalTask(Actions actions);
  SignalTask(const SignalTask&) = delete;
  SignalTask& operator=(const SignalTask&) = delete;
  // Waits for an action that is under way.
  ~SignalTask();

 private:
  void Dispatch();

  const Actions actions_;
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

}  // namespace redirector
