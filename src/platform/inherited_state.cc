#include "platform/inherited_state.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include "base/system_error.h"

namespace platform {

Result<void> ResetInheritedState() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGCHLD, SIG_DFL);
  // open takes the lowest number that is free.
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) < 0 && ::open("/dev/null", O_RDWR) < 0) {
      return base::FailErrno("open", "/dev/null");
    }
  }
  return {};
}

}  // namespace platform
