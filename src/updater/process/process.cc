/*
 * Finds processes by filtering a listing, and waits for them or kills them. `findProcessesWithFn`
 * does the listing and filtering for both uses, and takes the lister as an argument so that a
 * fixed list can stand in for the system's. `FindProcesses` repeats it until something matches or
 * the time is up. `KillAll` takes the pids from a single listing and signals them one by one.
 */
#include "updater/process/process.h"

#include <algorithm>
#include <csignal>

#include "base/system_error.h"

namespace process {
namespace {

// Whether the processes found in one pass end the search.
using breakFn = bool (*)(const ProcessList& found);

Result<ProcessList> findProcesses(const Matcher& matcher, breakFn is_enough, base::Duration wait,
                                  base::Duration delay, base::Clock& clock, base::Log& log) {
  const base::Duration start = clock.Monotonic();
  while (true) {
    log.Debugf("Find process {} ({} < {})", matcher.match(),
               base::FormatDuration(clock.Monotonic() - start), base::FormatDuration(wait));
    // A failed listing ends the search at once; it is not tried again.
    ASSIGN_OR_RETURN(ProcessList found, findProcessesWithFn(ps::Processes, matcher.Fn(), 0));
    if (is_enough(found)) return found;
    // Tested after the look, so a wait of 0 still gives one. The last sleep is not shortened: with
    // a wait of 5s and a delay of 2s the looks come at 0, 2, 4 and 6 seconds.
    if (clock.Monotonic() - start >= wait) return ProcessList();
    clock.Sleep(delay);
  }
}

}  // namespace

Result<ProcessList> FindProcesses(const Matcher& matcher, base::Duration wait, base::Duration delay,
                                  base::Clock& clock, base::Log& log) {
  const breakFn any = [](const ProcessList& found) { return !found.empty(); };
  return findProcesses(matcher, any, wait, delay, clock, log);
}

std::vector<pid_t> KillAll(const Matcher& matcher, base::Log& log) {
  const Result<std::vector<pid_t>> pids = findPIDsWithFn(ps::Processes, matcher.Fn(), log);
  if (!pids) {
    log.Errorf("Error finding process: {}", pids.error());
    return {};
  }
  // One failure, such as a process that has exited since the listing, does not keep the others
  // from being signalled.
  for (const pid_t pid : *pids) {
    if (const Result<void> killed = KillPID(pid, log); !killed) {
      log.Errorf("Error killing {}: {}", pid, killed.error());
    }
  }
  // These are all the pids that matched, including those that could not be killed.
  return *pids;
}

Result<void> KillPID(pid_t pid, base::Log& log) {
  log.Debugf("Searching OS for {} to kill", pid);
  // To kill(), 0 means the caller's own process group, -1 nearly every process it may signal, and
  // other negative numbers a group.
  if (pid <= 0) return Fail("No process found with pid {}", pid);
  // Success means that the signal was sent, not that the process is already gone.
  if (::kill(pid, SIGKILL) != 0) return base::FailErrno("kill", std::to_string(pid));
  return {};
}

Result<ProcessList> findProcessesWithFn(const processesFn& list, const MatchFn& matches,
                                        size_t max) {
  const Result<ProcessList> all = list();
  if (!all) return Fail("Error listing processes: {}", all.error());
  ProcessList found;
  for (const ps::Process& process : *all) {
    if (!matches(process)) continue;
    found.push_back(process);
    // Compared only after an element was added, so the size is at least 1 and a `max` of 0 never
    // stops the loop.
    if (found.size() == max) break;
  }
  return found;
}

Result<std::vector<pid_t>> findPIDsWithFn(const processesFn& list, const MatchFn& matches,
                                          base::Log& log) {
  const Result<ProcessList> found = findProcessesWithFn(list, matches, 0);
  if (!found) {
    log.Errorf("Error finding matching processes");
    return Fail(found.error());
  }
  std::vector<pid_t> pids(found->size());
  std::ranges::transform(*found, pids.begin(), &ps::Process::Pid);
  log.Debugf("Found {} matching processes with pids: [{}]", pids.size(), fmt::join(pids, " "));
  return pids;
}

}  // namespace process
