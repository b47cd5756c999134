/*
 * Turns what the kernel shows of a redirector into strings that tests can compare. Links and
 * folders are read under another user's file-system uid, and a failed call comes back as the name
 * of its error instead of an exception. The rest is read from /proc, split at line ends or zero
 * bytes.
 */
#include "tests/e2e/redirector/observe.h"

#include <fmt/format.h>

#include <cstring>
#include <exception>
#include <sstream>
#include <system_error>

#include "tests/e2e/redirector/sandbox.h"
#include "tests/support/eventually.h"

namespace test {
namespace {

namespace fs = std::filesystem;

// The terminator is dropped and adds no empty piece at the end: "a\0b\0" gives "a" and "b", and an
// empty file gives nothing.
std::vector<std::string> ReadPieces(const fs::path& path, char terminator) {
  std::istringstream text(ReadFile(path));
  std::vector<std::string> pieces;
  for (std::string piece; std::getline(text, piece, terminator);) pieces.push_back(piece);
  return pieces;
}

}  // namespace

std::string ReadLinkAs(uid_t user, const fs::path& link) {
  const ActingAs acting(user);
  std::string target(256, '\0');
  const ssize_t size = ::readlink(link.c_str(), target.data(), target.size());
  // readlink writes no terminating zero, so the buffer is cut to the size it returns. A target
  // beyond 256 bytes would be cut short.
  return size < 0 ? ::strerrorname_np(errno) : target.substr(0, size);
}

std::vector<std::string> ListAs(uid_t user, const fs::path& folder) {
  const ActingAs acting(user);
  std::error_code error;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename());
  }
  // If the folder can't be opened the loop runs zero times and the error is left here. A failure
  // later in the listing throws instead.
  if (error) return {::strerrorname_np(error.value())};
  return names;
}

std::vector<std::string> RedirectorMounts() {
  std::vector<std::string> lines = ReadPieces("/proc/self/mounts", '\n');
  // The space ends the first column, so a longer name with the same beginning doesn't match.
  std::erase_if(lines, [](const auto& line) { return !line.starts_with("corvane-redirector "); });
  return lines;
}

bool Serves(const fs::path& mountpoint) {
  // Until the mount answers, the read gives an error name, which differs from the target, and is
  // tried again.
  return Eventually(
      [&] { return ReadLinkAs(kRoot, mountpoint / "CVFS_NOT_RUNNING") == "/dev/null"; });
}

std::string StatusOf(pid_t id, std::string_view field) {
  const std::string prefix = fmt::format("{}:\t", field);
  for (const std::string& line : ReadPieces(fmt::format("/proc/{}/status", id), '\n')) {
    if (line.starts_with(prefix)) return line.substr(prefix.size());
  }
  return "";
}

std::vector<std::string> UidsOfThreads(pid_t pid) {
  std::vector<std::string> uids;
  for (const std::string& thread : ListDir(fmt::format("/proc/{}/task", pid))) {
    try {
      uids.push_back(StatusOf(std::stoi(thread), "Uid"));
    } catch (const std::exception&) {
      // A thread can be looked up directly under /proc by its id, although a listing of /proc
      // leaves it out.
      if (fs::exists("/proc/" + thread)) throw;  // Otherwise it has ended since the listing.
    }
  }
  return uids;
}

std::vector<std::string> TextsOf(pid_t pid, std::string_view file) {
  return ReadPieces(fmt::format("/proc/{}/{}", pid, file), '\0');
}

}  // namespace test
