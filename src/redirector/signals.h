#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <thread>

namespace redirector {

// Keeps SIGINT, SIGTERM and SIGUSR1 pending for a SignalTask, whatever mask and dispositions the
// process inherited, and keeps SIGPIPE from ending it. Call it before any thread is started.
void HoldSignals();

// While it lives, no terminal can suspend the process or the programs that it starts. A terminal's
// signals, unlike those of kill(2), reach a process whatever its uids are.
class [[nodiscard]] NoSuspension {
 public:
  NoSuspension();
  NoSuspension(const NoSuspension&) = delete;
  NoSuspension& operator=(const NoSuspension&) = delete;
  ~NoSuspension();

 private:
  std::array<void (*)(int), 3> dispositions_{};
};

// A thread that acts on the held signals, one at a time.
class SignalTask {
 public:
  struct Actions {
    // Runs at once. Signals stay pending until it returns.
    std::function<void()> first;
    // For every SIGINT and SIGTERM.
    std::function<void()> interrupt;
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
