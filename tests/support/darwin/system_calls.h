#pragma once

namespace test {

// How far the stand-ins of macOS's flushes have brought what was written.
struct Drive {
  int failure = 0;  // The errno value with which its cache refuses to be emptied.
  bool in_cache = false;
  bool on_medium = false;
};

inline Drive drive;

}  // namespace test
