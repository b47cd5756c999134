#pragma once

#include <sys/types.h>

#include <functional>
#include <vector>

#include "base/clock.h"
#include "base/duration.h"
#include "base/error.h"
#include "base/log.h"
#include "ps/ps.h"
#include "updater/process/matcher.h"

// Finds and kills processes.
namespace process {

using ProcessList = std::vector<ps::Process>;

// Looks every `delay` until some process matches, or else returns none once `wait` has passed.
// Always looks at least once.
[[nodiscard]] Result<ProcessList> FindProcesses(const Matcher& matcher, base::Duration wait,
                                                base::Duration delay, base::Clock& clock,
                                                base::Log& log);

// Sends SIGKILL to every process that matches and returns their pids. Failures are only logged.
std::vector<pid_t> KillAll(const Matcher& matcher, base::Log& log);

// Sends SIGKILL. Refuses a pid of 0 or less, which would stand for many processes.
[[nodiscard]] Result<void> KillPID(pid_t pid, base::Log& log);

// A lister of processes, such as ps::Processes.
using processesFn = std::function<Result<ProcessList>()>;

// The first `max` matches in one listing, or all of them if `max` is 0.
[[nodiscard]] Result<ProcessList> findProcessesWithFn(const processesFn& list,
                                                      const MatchFn& matches, size_t max);
[[nodiscard]] Result<std::vector<pid_t>> findPIDsWithFn(const processesFn& list,
                                                        const MatchFn& matches, base::Log& log);

}  // namespace process
