/*
 * Runs a program with its output on pipes and gathers what it writes, up to a time limit. Start
 * makes three pipes: the program gets the write ends of two, and a detached thread keeps the third
 * until its Waiter has reaped the program. The program's end thus wakes the same poll in Collect
 * as its output does, and Await is done when all three are closed. The thread may outlive the
 * Child, so they share the Waiter, whose mutex orders Signal against the reaping.
 */
#include "updater/command/child.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>

#include "base/system_error.h"

namespace command {
namespace {

Result<void> OpenPipe(base::UniqueFd& read_end, base::UniqueFd& write_end) {
  std::array<int, 2> fds{};
  if (::pipe(fds.data()) != 0) return base::FailErrno("pipe");
  read_end.Reset(fds[0]);
  write_end.Reset(fds[1]);
  return {};
}

}  // namespace

class Child::Waiter {
 public:
  explicit Waiter(pid_t pid) : pid_(pid) {}

  pid_t pid() const { return pid_; }

  void Wait() {
    // WNOWAIT keeps the pid taken, so that it is freed only under the lock that Signal holds.
    siginfo_t info{};
    base::RetryOnInterrupt(
        [&] { return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT); });
    // Reaping and storing the outcome are one step for Signal: it finds either a pid that is still
    // taken or an outcome.
    const std::scoped_lock lock(mutex_);
    outcome_ = Reap();
  }

  std::optional<Result<void>> outcome() const {
    const std::scoped_lock lock(mutex_);
    return outcome_;
  }

  Result<void> Signal(int signal) const {
    const std::scoped_lock lock(mutex_);
    if (outcome_) return Fail("process already finished");
    if (::kill(pid_, signal) != 0) return base::FailErrno("kill", std::to_string(pid_));
    return {};
  }

 private:
  Result<void> Reap() const {
    int status = 0;
    if (base::RetryOnInterrupt([&] { return ::waitpid(pid_, &status, 0); }) < 0) {
      return base::FailErrno("wait", std::to_string(pid_));
    }
    if (WIFSIGNALED(status)) return Fail("ended by signal {}", WTERMSIG(status));
    if (WEXITSTATUS(status) != 0) return Fail("exit status {}", WEXITSTATUS(status));
    return {};
  }

  const pid_t pid_;
  mutable std::mutex mutex_;
  std::optional<Result<void>> outcome_;
};

Result<Child> Child::Start(const platform::Command& command) {
  Child child;
  // This process's copies of the output write ends close when Start returns. If they stayed open,
  // the pipes would never report their end.
  std::array<base::UniqueFd, kPipeCount> write_ends;
  for (size_t i = 0; i < kPipeCount; ++i) {
    RETURN_IF_ERROR(OpenPipe(child.pipes_[i].fd, write_ends[i]));
  }
  ASSIGN_OR_RETURN(const pid_t pid,
                   platform::Spawn(command, write_ends[kStdout].get(), write_ends[kStderr].get()));

  child.waiter_ = std::make_shared<Waiter>(pid);
  std::thread([waiter = child.waiter_, ended = std::move(write_ends[kEnded])]() mutable {
    // The outcome must be stored before the pipe closes, since Await reads it as soon as all pipes
    // are closed. The other way round it could find none, which would look like a timeout.
    waiter->Wait();
    ended.Reset();
  }).detach();
  return child;
}

std::optional<Result<void>> Child::Await(base::Duration limit) {
  const auto start = std::chrono::steady_clock::now();
  const auto is_open = [](const Pipe& pipe) { return static_cast<bool>(pipe.fd); };
  base::Duration left = limit;
  // Collects at least once, even with a limit of zero. Running out of time leaves the program
  // alone, and Await may be called again.
  do {
    if (const Result<void> collected = Collect(left); !collected) return collected;
    if (std::ranges::none_of(pipes_, is_open)) return waiter_->outcome();
    left = limit - (std::chrono::steady_clock::now() - start);
  } while (left > base::Duration::zero());
  return std::nullopt;
}

// Waits at most 24 hours at a time, which is 86400000 ms and fits an int. Rounding up turns 0.4 ms
// into 1, where 0 would make Await spin.
Result<void> Child::Collect(base::Duration limit) {
  using std::chrono::milliseconds;
  // poll counts in an int; Await simply comes again.
  const auto wait =
      std::chrono::ceil<milliseconds>(std::min<base::Duration>(limit, std::chrono::hours(24)));
  std::array<pollfd, kPipeCount> watched{};
  for (size_t i = 0; i < kPipeCount; ++i) watched[i] = {.fd = pipes_[i].fd.get(), .events = POLLIN};
  if (::poll(watched.data(), kPipeCount, static_cast<int>(wait.count())) < 0) {
    // An interrupted wait is no failure: Await works out the time left and calls again.
    if (errno == EINTR) return {};
    return base::FailErrno("poll");
  }

  std::array<char, size_t{16} * 1024> buffer{};
  for (size_t i = 0; i < kPipeCount; ++i) {
    // Also passes for POLLHUP, which poll reports unasked. The read then returns what is left in
    // the pipe, or 0 at its end.
    if (watched[i].revents == 0) continue;
    const ssize_t count =
        base::RetryOnInterrupt([&] { return ::read(watched[i].fd, buffer.data(), buffer.size()); });
    if (count < 0) return base::FailErrno("read");
    if (count == 0) pipes_[i].fd.Reset();
    pipes_[i].text.append(buffer.data(), static_cast<size_t>(count));
  }
  return {};
}

Result<void> Child::Signal(int signal) { return waiter_->Signal(signal); }

pid_t Child::pid() const { return waiter_->pid(); }

}  // namespace command
