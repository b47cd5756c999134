#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/duration.h"
#include "base/error.h"
#include "base/log.h"
#include "platform/json.h"
#include "platform/spawn.h"

// Runs external programs, without a shell and under a time-out. Any thread may call.
namespace command {

using Args = std::vector<std::string>;

// A program with fixed leading arguments.
struct Program {
  std::string Path;
  command::Args Args;

  command::Args ArgsWith(const command::Args& extra) const;
};

// How a run went, and what the program wrote until then.
struct [[nodiscard]] RunResult {
  Result<void> outcome;
  std::string Stdout;
  std::string Stderr;
  std::optional<pid_t> Process;  // Absent if the program never started.

  // Both streams in one text, for the log.
  std::string CombinedOutput() const;
};

// Runs `name`, which is looked up in PATH unless it holds a slash, and waits for it. The run fails
// unless the program exits with status 0. At the time-out the program gets SIGTERM, and SIGKILL
// after one second or another time-out, whichever is shorter; the failure is then "Timed out".
RunResult Exec(const std::string& name, const Args& args, base::Duration timeout, base::Log& log);

// The same with `env` as the program's whole environment.
RunResult ExecWithEnv(const std::string& name, const Args& args,
                      const std::vector<std::string>& env, base::Duration timeout, base::Log& log);

// Exec, and then decodes the first JSON value of the standard output into `record`.
[[nodiscard]] Result<void> ExecForJSON(const std::string& name, const Args& args,
                                       platform::json::Record record, base::Duration timeout,
                                       base::Log& log);

// Makes the command that runs a name with its arguments, or none.
using execCmd =
    std::function<std::optional<platform::Command>(const std::string& name, const Args& args)>;

// The run that the others share. Without `env` the program inherits our environment.
RunResult execWithFunc(const std::string& name, const Args& args,
                       const std::optional<std::vector<std::string>>& env, const execCmd& make,
                       base::Duration timeout, base::Log& log);

}  // namespace command
