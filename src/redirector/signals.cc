/*
 * Blocks the signals that steer the process, so that a SignalTask can take them one by one with
 * sigwait on its own thread. Threads inherit the mask of the one that starts them, so HoldSignals
 * has to run first, or a signal could reach a thread that does not block it. NoSuspension works
 * apart from this, by ignoring the terminal's stop signals and later restoring what was set
 * before.
 */
#include "redirector/signals.h"

#include <pthread.h>

#include <array>
#include <csignal>
#include <utility>

namespace redirector {
namespace {

constexpr std::array kHeldSignals = {SIGINT, SIGTERM, SIGUSR1};
constexpr std::array kSuspendingSignals = {SIGTSTP, SIGTTIN, SIGTTOU};

sigset_t HeldSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int number : kHeldSignals) sigaddset(&signals, number);
  return signals;
}

}  // namespace

void HoldSignals() {
  sigset_t blocked = HeldSignals();
  sigaddset(&blocked, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
  // A system may discard an ignored signal even while it is blocked.
  for (const int number : kHeldSignals) std::signal(number, SIG_DFL);
}

NoSuspension::NoSuspension() {
  for (size_t i = 0; i < dispositions_.size(); ++i) {
    dispositions_[i] = std::signal(kSuspendingSignals[i], SIG_IGN);
  }
}

NoSuspension::~NoSuspension() {
  for (size_t i = 0; i < dispositions_.size(); ++i) {
    std::signal(kSuspendingSignals[i], dispositions_[i]);
  }
}

// `thread_` is declared last, so the actions and the flag are ready when Dispatch starts.
SignalTask::SignalTask(Actions actions)
    : actions_(std::move(actions)), thread_(&SignalTask::Dispatch, this) {}

SignalTask::~SignalTask() {
  // Set before the signal is sent, so that the woken loop ends without calling `interrupt`.
  stopping_ = true;
  ::pthread_kill(thread_.native_handle(), SIGINT);  // Ends its wait.
  thread_.join();
}

void SignalTask::Dispatch() {
  actions_.first();
  const sigset_t signals = HeldSignals();
  int number = 0;
  while (::sigwait(&signals, &number) == 0 && !stopping_) {
    if (number == SIGUSR1) {
      actions_.relaunch();
      return;
    }
    actions_.interrupt();
  }
}

}  // namespace redirector
