#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/redirector/sandbox.h"

namespace test {

// Where the redirector is installed in a sandbox.
inline constexpr const char* kProgram = "/opt/corvane-redirector";

struct Launch {
  uid_t user = kRoot;
  std::vector<std::string> arguments = {"/corvane"};
  std::vector<std::string> environment;
  std::string program = kProgram;
  std::function<void()> prepare;  // Runs in the new process, just before the exec.
};

// A program started in a sandbox, and the copies of itself that it starts. Whichever of them are
// still running are killed when this is destroyed.
class Daemon {
 public:
  explicit Daemon(Launch launch = {});
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;
  ~Daemon();

  // The current process: the first, or the one that FollowRelaunch found.
  pid_t pid() const { return pid_; }
  void Signal(int number) const;

  // Sends SIGSTOP, and waits until all its threads have stopped.
  void Suspend() const;

  // Waits for the current process to end. Returns its status, or 128 plus the fatal signal.
  int Wait() const;

  // Waits until none of them is left.
  void WaitForAll() const;

  // After Wait: makes the process that was left behind the current one. False unless there is
  // exactly one.
  [[nodiscard]] bool FollowRelaunch();

  // What all of them have printed so far.
  std::string out() const { return ReadFile(output_ / "out"); }
  std::string err() const { return ReadFile(output_ / "err"); }

 private:
  std::filesystem::path output_;
  pid_t group_ = 0;
  pid_t pid_ = 0;
};

}  // namespace test
