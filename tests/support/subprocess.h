#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/spawn.h"
#include "tests/support/temp_dir.h"

namespace test {

// A process that a test started. Killed, if it still runs, when destroyed.
class Subprocess {
 public:
  explicit Subprocess(const platform::Command& command);
  ~Subprocess();

  pid_t pid() const { return pid_; }

  // Waits for its end and returns its exit status, or the negated number of the fatal signal.
  int Wait();

  // What it has written so far.
  std::string out() const { return ReadFile(streams_ / "out"); }
  std::string err() const { return ReadFile(streams_ / "err"); }

 private:
  TempDir streams_;
  pid_t pid_ = 0;
  std::optional<int> status_;
};

// Puts a program at `path` that does nothing for a long time, and starts it.
Subprocess StartIdler(const std::filesystem::path& path);

}  // namespace test
