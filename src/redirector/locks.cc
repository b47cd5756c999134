#include "redirector/locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace redirector {
namespace {

constexpr const char* kFolder = "/var/run/corvane-redirector";
constexpr std::chrono::seconds kLongestWait(10);
constexpr std::chrono::milliseconds kPause(2);

std::string ClaimPath(const MountId& id) { return fmt::format("{}/{}.claim", kFolder, id); }

Result<Descriptor> OpenOrCreate(const std::string& path) {
  Descriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file) return FailCall("open", path);
  return file;
}

}  // namespace

Result<Descriptor> LockStarts() {
  std::error_code error;
  std::filesystem::create_directories(kFolder, error);
  if (error) return FailCall("create", kFolder, error.value());
  const std::string path = fmt::format("{}/start.lock", kFolder);
  Result<Descriptor> file = OpenOrCreate(path);
  if (!file) return file;

  // Giving up at once would not do: the holder may have seen a mount that has gone since, and
  // then neither would serve.
  const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
  while (::flock(file->get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return FailCall("lock", path);
    if (std::chrono::steady_clock::now() > deadline) return FailCall("lock", path, EBUSY);
    std::this_thread::sleep_for(kPause);
  }
  return file;
}

Result<Claim> Claim::Make(MountId id) {
  const std::string path = ClaimPath(id);
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return FailCall("remove", path);
  Result<Descriptor> file = OpenOrCreate(path);
  if (!file) return std::unexpected(file.error());
  if (::lockf(file->get(), F_TLOCK, 0) != 0) return FailCall("lock", path);
  return Claim(std::move(id), *std::move(file));
}

Result<bool> Claim::Exists(const MountId& id) {
  const std::string path = ClaimPath(id);
  const Result<Descriptor> file = OpenOrCreate(path);
  if (!file) return std::unexpected(file.error());
  if (::lockf(file->get(), F_TEST, 0) == 0) return false;
  if (errno == EACCES || errno == EAGAIN) return true;
  return FailCall("lock", path);
}

bool Claim::IsOn(const MountId& id) const {
  struct stat status = {};
  return id == id_ && ::fstat(file_.get(), &status) == 0 && status.st_nlink > 0;
}

}  // namespace redirector
