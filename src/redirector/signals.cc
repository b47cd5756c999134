#include "redirector/signals.h"

#include <pthread.h>

#include <array>
#include <csignal>
#include <utility>

namespace redirector {
namespace {

constexpr std::array kHeldSignals = {SIGINT, SIGTERM, SIGUSR1};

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

SignalTask::SignalTask(Actions actions)
    : actions_(std::move(actions)), thread_(&SignalTask::Dispatch, this) {}

SignalTask::~SignalTask() {
  stopping_ = true;
  ::pthread_kill(thread_.native_handle(), SIGINT);  // Ends its wait.
  thread_.join();
}

void SignalTask::Dispatch() {
  const sigset_t signals = HeldSignals();
  bool interrupted = false;
  int number = 0;
  while (::sigwait(&signals, &number) == 0 && !stopping_) {
    if (number == SIGUSR1) {
      actions_.relaunch();
      return;
    }
    if (!std::exchange(interrupted, true) && actions_.interrupt()) return;
  }
}

}  // namespace redirector
