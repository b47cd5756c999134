/*
 * Starts a child with posix_spawnp after describing its state: descriptors as file actions,
 * signals as attributes, then the argument and environment arrays. Each of these calls returns its
 * error code instead of setting errno, and one lambda turns that into an error naming the command.
 * Scope guards release the actions and attributes on every way out.
 */
#include "platform/spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <ranges>
#include <set>
#include <string_view>

#include "base/scope_guard.h"
#include "base/system_error.h"
#include "platform/environment.h"
#include "platform/system.h"

namespace platform {
namespace {

// Given a name twice, getenv finds the first entry, so the earlier ones have to go.
std::vector<std::string> WithoutOverridden(const std::vector<std::string>& env) {
  std::vector<std::string> kept;
  std::set<std::string_view> names;
  for (const std::string& entry : std::views::reverse(env)) {
    // An entry without '=' is a name as a whole. From A=1, B=2, A=3 the backward walk keeps A=3
    // and B=2, and the final reversal gives B=2, A=3. The names are views into env, which does not
    // change here.
    const std::string_view name = std::string_view(entry).substr(0, entry.find('='));
    if (names.insert(name).second) kept.push_back(entry);
  }
  std::ranges::reverse(kept);
  return kept;
}

// The extra element stays null and ends the array, as exec requires. The pointers are good only
// while `texts` lives unchanged.
std::vector<char*> NullTerminated(std::vector<std::string>& texts) {
  std::vector<char*> pointers(texts.size() + 1);
  std::ranges::transform(texts, pointers.begin(), [](std::string& text) { return text.data(); });
  return pointers;
}

}  // namespace

Result<pid_t> Spawn(const Command& command, int stdout_fd, int stderr_fd) {
  const auto check = [&](int code) -> Result<void> {
    if (code != 0) return Fail(base::SystemError{"exec", command.name, code});
    return {};
  };

  posix_spawn_file_actions_t actions;
  RETURN_IF_ERROR(check(posix_spawn_file_actions_init(&actions)));
  const base::ScopeGuard free_actions([&] { posix_spawn_file_actions_destroy(&actions); });
  RETURN_IF_ERROR(check(posix_spawn_file_actions_adddup2(&actions, stdout_fd, STDOUT_FILENO)));
  RETURN_IF_ERROR(check(posix_spawn_file_actions_adddup2(&actions, stderr_fd, STDERR_FILENO)));
  // The child performs the actions in the order they were added, so descriptor 0 is replaced only
  // after both outputs have been copied.
  RETURN_IF_ERROR(
      check(posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0)));

  posix_spawnattr_t attributes;
  RETURN_IF_ERROR(check(posix_spawnattr_init(&attributes)));
  const base::ScopeGuard free_attributes([&] { posix_spawnattr_destroy(&attributes); });
  sigset_t signals;
  sigemptyset(&signals);
  RETURN_IF_ERROR(check(posix_spawnattr_setsigmask(&attributes, &signals)));
  // Ignored signals stay ignored across exec, and ResetInheritedState ignores SIGPIPE in this
  // process, so all are put back to their defaults.
  sigfillset(&signals);
  RETURN_IF_ERROR(check(posix_spawnattr_setsigdefault(&attributes, &signals)));
  // Without these flags the two sets above have no effect. This replaces all flags, so it must
  // precede CloseOtherDescriptors, which on macOS adds one of its own.
  RETURN_IF_ERROR(
      check(posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF)));
  RETURN_IF_ERROR(check(system::CloseOtherDescriptors(actions, attributes)));

  std::vector<std::string> args = command.args;
  // By convention the first argument is the program's own name.
  args.insert(args.begin(), command.name);
  std::vector<std::string> env = command.env ? WithoutOverridden(*command.env) : Environment();
  pid_t pid = 0;
  RETURN_IF_ERROR(check(posix_spawnp(&pid, command.name.c_str(), &actions, &attributes,
                                     NullTerminated(args).data(), NullTerminated(env).data())));
  return pid;
}

}  // namespace platform
