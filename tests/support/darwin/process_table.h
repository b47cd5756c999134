#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace test::darwin {

// What the stand-ins for sysctl and libproc answer from.
struct ProcessTable {
  struct Entry {
    pid_t pid;
    pid_t ppid;
    std::string path;  // Cannot be read if it is empty.
  };

  std::vector<Entry> entries;
  std::vector<Entry> latecomers;  // They start right after the size was first asked for.
  int failure = 0;                // An errno value for every reading of the table.
};

extern ProcessTable process_table;

}  // namespace test::darwin
