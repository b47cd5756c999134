#pragma once

#include <functional>
#include <string>

namespace test {

// The faults of the file system, for programs that link test_faults: the linker leads their calls
// of rename, renameat2, write, close, fsync and syncfs through here.
struct Faults {
  // One letter for each rename or exchange of a path that holds ".app", in order: '.' works, 'e'
  // fails with EIO, 'a' fails with EACCES, and 'k' kills the process instead. Later ones work.
  std::string renames;
  // Like a file system that cannot exchange two paths.
  bool no_exchange = false;
  // The names of files that cannot be written, or closed, as patterns of the shell.
  std::string failing_write;
  std::string failing_close;
  // Called in the place of each flush of a file or of a file system, with the descriptor that it is
  // through. The flush fails with EIO if it returns false.
  std::function<bool(int fd)> flush;
};

// Injects faults for its own lifetime.
class ScopedFaults {
 public:
  explicit ScopedFaults(Faults faults);
  ScopedFaults(const ScopedFaults&) = delete;
  ScopedFaults& operator=(const ScopedFaults&) = delete;
  ~ScopedFaults();
};

}  // namespace test
