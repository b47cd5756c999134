/*
 * Runs a command with its two output streams led to files, so that a child cannot block on a full
 * pipe and a test can read them while it runs. Wait reaps the child once and keeps the status for
 * later calls.
 */
#include "tests/support/subprocess.h"

#include <sys/wait.h>

#include <csignal>

#include "base/open_file.h"
#include "base/system_error.h"
#include "tests/support/must.h"

namespace test {

Subprocess::Subprocess(const platform::Command& command) {
  const base::OpenFile out = Must(base::OpenFile::Open(streams_ / "out", O_WRONLY | O_CREAT, 0600));
  const base::OpenFile err = Must(base::OpenFile::Open(streams_ / "err", O_WRONLY | O_CREAT, 0600));
  pid_ = Must(platform::Spawn(command, out.fd(), err.fd()));
}

Subprocess::~Subprocess() {
  // Once reaped, the pid may belong to another process, so it must not be signalled.
  if (!status_) ::kill(pid_, SIGKILL);
  Wait();
}

int Subprocess::Wait() {
  if (!status_) {
    int status = 0;
    base::RetryOnInterrupt([&] { return ::waitpid(pid_, &status, 0); });
    // Exit status 3 gives 3, and death by SIGKILL gives -9.
    status_ = WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
  }
  return *status_;
}

Subprocess StartIdler(const std::filesystem::path& path) {
  WriteFile(path, ReadFile("/bin/sleep"), 0755);
  return Subprocess({.name = path, .args = {"300"}});
}

}  // namespace test
