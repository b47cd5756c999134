/*
 * Starts programs with posix_spawn and reports how they end. Spawn prepares the descriptors and
 * attributes, which guards destroy on every way out, and returns a pid that IsRunning can poll and
 * WaitFor reaps. StartAsRealUser drops the pid, so it reports only a failure to start.
 */
#include "redirector/spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <utility>

namespace redirector {
namespace {

// The form that exec takes. Valid for as long as `texts` is.
std::vector<char*> NullTerminated(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Calls `destroy` on `object` at the end of the scope.
template <typename T>
auto DestroyOnExit(T& object, int (*destroy)(T*)) {
  // The pointer owns no memory: its deleter calls `destroy` on an object that lives on the stack.
  return std::unique_ptr<T, int (*)(T*)>(&object, destroy);
}

// Returns 0 or an error number, as the calls do.
int ArrangeDescriptors(posix_spawn_file_actions_t& actions, const Command& command) {
  const auto to_null = [&](int number, int mode) {
    return ::posix_spawn_file_actions_addopen(&actions, number, "/dev/null", mode, 0);
  };
  if (const int code = to_null(STDIN_FILENO, O_RDONLY)) return code;
  if (command.silent) {
    if (const int code = to_null(STDOUT_FILENO, O_WRONLY)) return code;
    if (const int code = to_null(STDERR_FILENO, O_WRONLY)) return code;
  }
  if (command.passed < 0) return 0;
  // The child performs the actions in the order in which they were added. A `passed` of 7 turns up
  // there as 3, and a copy made by dup2 stays open across the exec even if the original is marked
  // close-on-exec.
  return ::posix_spawn_file_actions_adddup2(&actions, command.passed, kPassedDescriptor);
}

}  // namespace

Result<pid_t> Spawn(Command command, int flags) {
  // `arguments` must not be empty.
  const std::string& path = command.arguments.front();
  const auto fail = [&](int code) { return FailCall("start", path, code); };

  posix_spawn_file_actions_t actions;
  if (const int code = ::posix_spawn_file_actions_init(&actions)) return fail(code);
  const auto actions_guard = DestroyOnExit(actions, ::posix_spawn_file_actions_destroy);
  if (const int code = ArrangeDescriptors(actions, command)) return fail(code);

  posix_spawnattr_t attributes;
  if (const int code = ::posix_spawnattr_init(&attributes)) return fail(code);
  const auto attributes_guard = DestroyOnExit(attributes, ::posix_spawnattr_destroy);
  // A child inherits the signal mask, so without an empty one it would start with the signals
  // blocked that HoldSignals blocks here. The mask counts only with POSIX_SPAWN_SETSIGMASK among
  // the flags.
  sigset_t no_signals;
  sigemptyset(&no_signals);
  if (const int code = ::posix_spawnattr_setsigmask(&attributes, &no_signals)) return fail(code);
  const auto all_flags = static_cast<short>(flags | POSIX_SPAWN_SETSIGMASK);
  if (const int code = ::posix_spawnattr_setflags(&attributes, all_flags)) return fail(code);

  pid_t pid = 0;
  // The posix_spawn calls return the error number and do not report it in errno.
  if (const int code = ::posix_spawn(&pid, path.c_str(), &actions, &attributes,
                                     NullTerminated(command.arguments).data(),
                                     NullTerminated(command.environment).data())) {
    return fail(code);
  }
  return pid;
}

Result<void> StartAsRealUser(Command command) {
  // The exec then overwrites the saved uid too.
  const Result<pid_t> pid = Spawn(std::move(command), POSIX_SPAWN_RESETIDS);
  if (!pid) return std::unexpected(pid.error());
  return {};
}

bool IsRunning(pid_t pid) {
  // With WNOHANG, waitid also returns 0 if the child has not ended, and then si_pid stays 0. If
  // the call fails, the child counts as not running.
  siginfo_t info = {};
  return ::waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

Result<void> WaitFor(pid_t pid, std::string_view name) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return FailCall("wait for", name);
  }
  // The exit status means something only if no signal ended the child, so this is checked first.
  if (WIFSIGNALED(status)) return Fail("{}: signal {}", name, WTERMSIG(status));
  if (WEXITSTATUS(status) != 0) return Fail("{}: exit status {}", name, WEXITSTATUS(status));
  return {};
}

}  // namespace redirector
