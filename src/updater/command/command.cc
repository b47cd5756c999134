/*
 * Runs a program until it ends or times out, and returns the outcome together with its output. The
 * Exec functions all lead to execWithFunc, which checks its input, has `make` build the command,
 * and starts and awaits a Child. After a timeout it sends SIGTERM, allows a short grace and then
 * sends SIGKILL; the result keeps the output collected until then.
 */
#include "updater/command/command.h"

#include <algorithm>
#include <chrono>
#include <csignal>

#include "updater/command/child.h"

namespace command {
namespace {

constexpr base::Duration kLongestGrace = std::chrono::seconds(1);

std::optional<platform::Command> MakeCommand(const std::string& name, const Args& args) {
  return platform::Command{.name = name, .args = args};
}

void TerminateThenKill(Child& child, base::Duration grace, base::Log& log) {
  log.Warningf("Command timed out, terminating (will wait {} before killing)",
               base::FormatDuration(grace));
  // A failure is only logged. The program may have ended while another process still holds its
  // output open, and Await below deals with both cases.
  if (const Result<void> sent = child.Signal(SIGTERM); !sent) {
    log.Warningf("Error sending terminate: {}", sent.error());
  }
  // Goes on collecting, so what the program writes while it shuts down still reaches the result.
  if (child.Await(grace).has_value()) {
    log.Warningf("Terminated");
    return;
  }

  log.Warningf("Command failed to terminate, killing");
  // Nothing waits for the program after this; the Child's own thread reaps it.
  if (const Result<void> sent = child.Signal(SIGKILL); !sent) {
    log.Warningf("Error trying to kill process: {}", sent.error());
    return;
  }
  log.Warningf("Killed process");
}

}  // namespace

Args Program::ArgsWith(const command::Args& extra) const {
  // Within Program, `Args` is the member, so the type needs its namespace. The program's own
  // arguments come before `extra`.
  command::Args all = Args;
  all.insert(all.end(), extra.begin(), extra.end());
  return all;
}

std::string RunResult::CombinedOutput() const {
  // "ok" and "bad" give "[stdout]: ok, [stderr]: bad". An empty stream is left out with its label,
  // and two empty ones give an empty string.
  std::vector<std::string> parts;
  if (!Stdout.empty()) parts.push_back(fmt::format("[stdout]: {}", Stdout));
  if (!Stderr.empty()) parts.push_back(fmt::format("[stderr]: {}", Stderr));
  return fmt::to_string(fmt::join(parts, ", "));
}

RunResult Exec(const std::string& name, const Args& args, base::Duration timeout, base::Log& log) {
  return execWithFunc(name, args, std::nullopt, MakeCommand, timeout, log);
}

RunResult ExecWithEnv(const std::string& name, const Args& args,
                      const std::vector<std::string>& env, base::Duration timeout, base::Log& log) {
  return execWithFunc(name, args, env, MakeCommand, timeout, log);
}

Result<void> ExecForJSON(const std::string& name, const Args& args, platform::json::Record record,
                         base::Duration timeout, base::Log& log) {
  const RunResult run = Exec(name, args, timeout, log);
  // The output is decoded only if the program ended with status 0 in time.
  RETURN_IF_ERROR(run.outcome);
  const Result<void> decoded = platform::json::DecodeFirst(run.Stdout, std::move(record));
  if (!decoded) return Fail("Error in result: {}", decoded.error());
  return {};
}

RunResult execWithFunc(const std::string& name, const Args& args,
                       const std::optional<std::vector<std::string>>& env, const execCmd& make,
                       base::Duration timeout, base::Log& log) {
  log.Debugf("Execute: {} [{}]", name, fmt::join(args, " "));
  if (name.empty()) return {Fail("No command")};
  if (timeout < base::Duration::zero()) {
    return {Fail("Invalid timeout: {}", base::FormatDuration(timeout))};
  }
  std::optional<platform::Command> command = make(name, args);
  if (!command) return {Fail("No command")};
  // Without `env`, whatever `make` put into the command stands.
  if (env) command->env = env;

  Result<Child> child = Child::Start(*command);
  if (!child) return {Fail(child.error())};
  const std::optional<Result<void>> ended = child->Await(timeout);
  if (ended.has_value()) {
    log.Debugf("Executed {} [{}]", name, fmt::join(args, " "));
  } else {
    log.Warningf("Process timed out");
    // The grace never exceeds the timeout itself: 200 ms allows 200 ms, while 30 s allows 1 s.
    TerminateThenKill(*child, std::min(timeout, kLongestGrace), log);
  }
  // `ended` was settled before the termination, so a program that exits with status 0 upon SIGTERM
  // still counts as timed out.
  return {.outcome = ended.value_or(Fail("Timed out")),
          .Stdout = child->standard_output(),
          .Stderr = child->standard_error(),
          .Process = child->pid()};
}

}  // namespace command
