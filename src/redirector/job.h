#pragma once

#include <sys/types.h>

#include <functional>
#include <utility>

#include "redirector/descriptor.h"
#include "redirector/error.h"

namespace redirector {

// Work that goes on in a forked copy of this process. The copy keeps the rights and descriptors
// that it began with, whatever becomes of this process.
class Job {
 public:
  // Call it before any thread is started.
  [[nodiscard]] static Result<Job> Start(const std::function<Result<void>()>& work);

  // Waits for the copy to end, and returns what the work returned. Call it once.
  [[nodiscard]] Result<void> Wait();

 private:
  Job(pid_t pid, Descriptor report) : pid_(pid), report_(std::move(report)) {}

  pid_t pid_;
  Descriptor report_;  // A pipe, on which the message of a failure arrives.
};

}  // namespace redirector
