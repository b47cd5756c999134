#include <fcntl.h>
#include <sys/prctl.h>

#include <array>
#include <iostream>
#include <thread>

#include "tests/e2e/redirector/fixture.h"

namespace test {
namespace {

constexpr std::array kNames = {"private", "public", "team", ".cvfs_status"};

// Each access is at least one lookup. The user changes every few accesses, which makes the kernel
// forget the node of the one and take that of the other.
void LookUpName(const std::string& name, int lookups) {
  const std::string path = "/corvane/" + name;
  for (int done = 0; done < lookups; ++done) {
    const ActingAs user(done / 10 % 2 == 0 ? kAlice : kBob);
    ASSERT_TRUE(base::UniqueFd(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)));
  }
}

void LookUp(int lookups) {
  std::vector<std::jthread> threads;
  for (const char* name : kNames) threads.emplace_back(LookUpName, name, lookups / kNames.size());
}

using Memory = RedirectorTest;

TEST_F(Memory, StaysFlatOverAMillionLookups) {
  sandbox_->MountCvfs("/home/bob/corvane", kBob);
  // With huge pages, one more thread's stack could count as megabytes.
  const Daemon daemon({.prepare = [] { ::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0); }});
  ASSERT_TRUE(Serves());
  const auto resident_kib = [&] { return std::stol(StatusOf(daemon.pid(), "RssAnon")); };

  LookUp(20'000);
  const long before = resident_kib();
  LookUp(1'000'000);
  const long after = resident_kib();
  std::cout << "Resident: " << before << " KiB before, " << after << " KiB after\n";
  // Leaves room for a few more worker threads, but not for one byte per lookup.
  EXPECT_LT(after - before, 512);
}

}  // namespace
}  // namespace test
