#include "tests/e2e/redirector/daemon.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/eventually.h"

namespace test {
namespace {

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers(texts.size() + 1);
  std::ranges::transform(texts, pointers.begin(), [](std::string& text) { return text.data(); });
  return pointers;
}

base::UniqueFd Create(const std::filesystem::path& path) {
  return base::UniqueFd(
      Check(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644), "open"));
}

bool Become(uid_t user) {
  return ::setgroups(0, nullptr) == 0 && ::setgid(user) == 0 && ::setuid(user) == 0;
}

}  // namespace

Daemon::Daemon(Launch launch) {
  std::string output = "/tmp/output-XXXXXX";
  if (::mkdtemp(output.data()) == nullptr) Check(-1, "mkdtemp");
  output_ = output;
  const base::UniqueFd out = Create(output_ / "out");
  const base::UniqueFd err = Create(output_ / "err");
  launch.arguments.insert(launch.arguments.begin(), launch.program);
  const std::vector<char*> arguments = Pointers(launch.arguments);
  const std::vector<char*> environment = Pointers(launch.environment);

  // A relaunched copy then becomes a child of this process, which can wait for it.
  Check(::prctl(PR_SET_CHILD_SUBREAPER, 1), "prctl");
  group_ = pid_ = Check(::fork(), "fork");
  ::setpgid(pid_, pid_);  // In both processes, so that it holds whichever runs first.
  if (pid_ != 0) return;

  ::dup2(out.get(), STDOUT_FILENO);
  ::dup2(err.get(), STDERR_FILENO);
  ::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
  if (launch.prepare) launch.prepare();
  if (Become(launch.user)) ::execve(arguments[0], arguments.data(), environment.data());
  std::_Exit(127);
}

Daemon::~Daemon() {
  // The group's number is ours only for as long as one of our children is in it.
  siginfo_t info{};
  while (::waitid(P_PGID, group_, &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
    ::kill(-group_, SIGKILL);
    ::waitpid(-group_, nullptr, 0);
  }
}

void Daemon::Signal(int number) const { Check(::kill(pid_, number), "kill"); }

void Daemon::Suspend() const {
  Signal(SIGSTOP);
  Check(::waitpid(pid_, nullptr, WUNTRACED), "waitpid");
}

int Daemon::Wait() const {
  int status = 0;
  if (!Eventually([&] { return Check(::waitpid(pid_, &status, WNOHANG), "waitpid") != 0; })) {
    throw std::runtime_error("the process did not end; it printed: " + out() + err());
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void Daemon::WaitForAll() const {
  while (::waitpid(-group_, nullptr, 0) > 0) continue;
}

bool Daemon::FollowRelaunch() {
  std::vector<pid_t> members;
  for (const std::string& name : ListDir("/proc")) {
    const pid_t pid = std::atoi(name.c_str());
    if (pid > 0 && ::getpgid(pid) == group_) members.push_back(pid);
  }
  if (members.size() != 1) return false;
  pid_ = members.front();
  return true;
}

}  // namespace test
