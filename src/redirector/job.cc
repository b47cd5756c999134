#include "redirector/job.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>

#include "redirector/spawn.h"

namespace redirector {
namespace {

constexpr const char* kName = "helper process";

// What every pipe takes in one piece and without waiting.
constexpr size_t kLongestReport = 512;

}  // namespace

Result<Job> Job::Start(const std::function<Result<void>()>& work) {
  std::array<int, 2> ends{};
  if (::pipe(ends.data()) != 0) return FailCall("start", kName);
  Descriptor reader(ends[0]);
  const Descriptor writer(ends[1]);
  if (::fcntl(reader.get(), F_SETFD, FD_CLOEXEC) != 0) return FailCall("start", kName);
  const pid_t pid = ::fork();
  if (pid < 0) return FailCall("start", kName);
  if (pid > 0) return Job(pid, std::move(reader));

  const Result<void> done = work();
  if (done) std::_Exit(EXIT_SUCCESS);
  const std::string report = done.error().message().substr(0, kLongestReport);
  [[maybe_unused]] const ssize_t written = ::write(writer.get(), report.data(), report.size());
  std::_Exit(EXIT_FAILURE);
}

Result<void> Job::Wait() {
  Result<void> ended = WaitFor(pid_, kName);
  std::array<char, kLongestReport> report{};
  const ssize_t size = ::read(report_.get(), report.data(), report.size());
  report_.Close();
  if (size > 0) return Fail("{}", std::string_view(report.data(), size));
  return ended;
}

}  // namespace redirector
