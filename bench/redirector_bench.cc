// Times a readlink through the redirector against one through a file system that does nothing.

#include <fmt/format.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "bench/report.h"
#include "tests/e2e/redirector/daemon.h"
#include "tests/e2e/redirector/observe.h"
#include "tests/e2e/redirector/sandbox.h"
#include "tests/support/eventually.h"

namespace {

constexpr const char* kWhat = "redirector readlink / do-nothing libfuse file system";
constexpr const char* kRedirected = "/corvane/team";
constexpr const char* kIdle = "/idle/team";

// Many short rounds, so that the two sides of one round meet the same load on the machine.
constexpr int kRounds = 1001;
constexpr int kCallsPerRound = 100;

double MicrosecondsPerReadlink(const char* link) {
  std::array<char, 256> target{};
  const auto start = std::chrono::steady_clock::now();
  for (int call = 0; call < kCallsPerRound; ++call) {
    if (::readlink(link, target.data(), target.size()) < 0) test::Check(-1, "readlink");
  }
  const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  return took.count() / kCallsPerRound;
}

double Median(std::vector<double> values) {
  const auto middle = values.begin() + std::ssize(values) / 2;
  std::ranges::nth_element(values, middle);
  return *middle;
}

// Also holds for what is started afterwards. Waking another processor takes longer than a request
// and varies far more, so this is both the steadier setting and the harder one for the redirector.
void StayOnOneProcessor() {
  cpu_set_t current{};
  CPU_SET(test::Check(::sched_getcpu(), "sched_getcpu"), &current);
  test::Check(::sched_setaffinity(0, sizeof(current), &current), "sched_setaffinity");
}

void AwaitLink(const char* link) {
  if (!test::Eventually([&] { return test::ReadLinkAs(test::kAlice, link).starts_with('/'); })) {
    throw std::runtime_error(fmt::format("{} did not appear", link));
  }
}

void Compare() {
  std::vector<double> redirected, idle, ratios;
  const test::ActingAs alice(test::kAlice);
  for (int round = 0; round < kRounds; ++round) {
    redirected.push_back(MicrosecondsPerReadlink(kRedirected));
    idle.push_back(MicrosecondsPerReadlink(kIdle));
    ratios.push_back(redirected.back() / idle.back());
  }
  bench::Report(
      kWhat, Median(ratios),
      fmt::format("at most 1.20; {:.1f} us / {:.1f} us", Median(redirected), Median(idle)));
}

}  // namespace

int main() {
  if (const auto obstacle = test::Sandbox::Obstacle()) {
    bench::ReportSkipped(kWhat, *obstacle);
    return 0;
  }
  test::Sandbox sandbox;
  sandbox.Install(REDIRECTOR, test::kProgram, 0755);
  sandbox.Install(IDLE_FILE_SYSTEM, "/opt/idle", 0755);
  sandbox.MountCvfs("/home/alice/corvane", test::kAlice);
  std::filesystem::create_directory("/idle");

  StayOnOneProcessor();
  const test::Daemon redirector;
  const test::Daemon idle({.arguments = {"/idle"}, .program = "/opt/idle"});
  AwaitLink(kRedirected);
  AwaitLink(kIdle);
  Compare();
}
