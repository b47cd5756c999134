#pragma once

#include <spawn.h>

#include <string>

// The few calls that macOS and Linux spell differently.
namespace platform::system {

// The path that the running executable was started by. It may be relative, or pass through links.
std::string ExecutableName();

// Exchanges two existing paths in one atomic step. Returns 0 or an errno value, which is ENOTSUP
// where the file system cannot do it.
[[nodiscard]] int Exchange(const char* first, const char* second);

// Sends a file's data on its way to the drive, so that FlushFileSystem has less to wait for.
// Returns 0 or an errno value.
[[nodiscard]] int StartFlush(int fd);

// Gets the data of the file `fd`, and its size, onto stable storage. Returns 0 or an errno value.
[[nodiscard]] int FlushFile(int fd);

// Gets all that has been written to the file system of `fd` onto stable storage. Returns 0 or an
// errno value. A write that failed before `fd` was opened may go unreported.
[[nodiscard]] int FlushFileSystem(int fd);

// Makes posix_spawn close every descriptor but the standard three, which `actions` must already
// have set up. Returns 0 or an errno value.
[[nodiscard]] int CloseOtherDescriptors(posix_spawn_file_actions_t& actions,
                                        posix_spawnattr_t& attributes);

}  // namespace platform::system
