#pragma once

namespace test {

// How far the stand-ins of macOS's flushes have brought what was written.
struct Drive {
  int failure = 0;         // The errno value with which its cache refuses to be emptied.
  bool in_cache = false;   // All that was written to the volume.
  bool on_medium = false;  // All that the last flush was to write out.
};

inline Drive drive;

}  // namespace test
