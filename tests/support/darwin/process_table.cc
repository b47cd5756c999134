/*
 * Answers process queries from one global table that a test fills in, so no real process is looked
 * at. Callers first ask for a size, then for the rows.
 */
#include "tests/support/darwin/process_table.h"

#include <libproc.h>
#include <sys/sysctl.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace test::darwin {

ProcessTable process_table;

}  // namespace test::darwin

using test::darwin::process_table;
using test::darwin::ProcessTable;

int sysctl(int* name, unsigned length, void* out, size_t* size, void* /*in*/, size_t /*in_size*/) {
  auto& entries = process_table.entries;
  const size_t room = std::exchange(*size, entries.size() * sizeof(kinfo_proc));
  // The size was computed before the latecomers join, so a buffer of just that size is too small.
  // With two entries and one latecomer the caller is told 1296 bytes but then needs 1944, gets
  // ENOMEM and has to ask again.
  if (out == nullptr) {
    for (const auto& entry : std::exchange(process_table.latecomers, {})) entries.push_back(entry);
    return 0;
  }
  errno = process_table.failure;
  if (std::vector(name, name + length) != std::vector{1, 14, 0}) errno = ENOENT;
  if (room < *size) errno = ENOMEM;
  if (errno != 0) return -1;

  auto* row = static_cast<kinfo_proc*>(out);
  for (const auto& entry : entries) {
    *row++ = {.kp_proc = {.p_pid = entry.pid}, .kp_eproc = {.e_ppid = entry.ppid}};
  }
  return 0;
}

int proc_listpids(uint32_t /*type*/, uint32_t /*type_info*/, void* buffer, int size) {
  size_t count = process_table.entries.size();
  if (buffer != nullptr) {
    count = std::min(count, static_cast<size_t>(size) / sizeof(pid_t));
    for (size_t i = 0; i < count; ++i) {
      static_cast<pid_t*>(buffer)[i] = process_table.entries[i].pid;
    }
  }
  return static_cast<int>(count * sizeof(pid_t));
}

int proc_pidpath(int pid, void* buffer, uint32_t size) {
  // The pid must be in the table. An empty path copies nothing and gives 0.
  const auto entry = std::ranges::find(process_table.entries, pid, &ProcessTable::Entry::pid);
  return static_cast<int>(entry->path.copy(static_cast<char*>(buffer), size - 1));
}
