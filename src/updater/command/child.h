#pragma once

#include <sys/types.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "base/duration.h"
#include "base/error.h"
#include "base/unique_fd.h"
#include "platform/spawn.h"

namespace command {

// A started program and what it writes. For one thread.
//
// A thread of its own waits for the program, so it leaves no zombie whenever it ends. Destroying
// the Child closes the program's output and does not wait for it.
class Child {
 public:
  [[nodiscard]] static Result<Child> Start(const platform::Command& command);

  // Collects output until the program has ended and both its streams are closed, and then returns
  // how it ended: well, or with a non-zero status or a signal. Nothing if `limit` passes first.
  [[nodiscard]] std::optional<Result<void>> Await(base::Duration limit = base::Duration::max());

  // Fails if the program has ended. Never reaches a later process that has the same pid.
  [[nodiscard]] Result<void> Signal(int signal);

  pid_t pid() const;
  const std::string& standard_output() const { return pipes_[kStdout].text; }
  const std::string& standard_error() const { return pipes_[kStderr].text; }

 private:
  class Waiter;

  // The end that we read. Closed once the other end is.
  struct Pipe {
    base::UniqueFd fd;
    std::string text;
  };
  // Nothing is written to the last one; the waiter closes it when it has the outcome.
  enum { kStdout, kStderr, kEnded, kPipeCount };

  Child() = default;

  // Reads once from each pipe that is ready within `limit`.
  Result<void> Collect(base::Duration limit);

  std::array<Pipe, kPipeCount> pipes_;
  std::shared_ptr<Waiter> waiter_;
};

}  // namespace command
