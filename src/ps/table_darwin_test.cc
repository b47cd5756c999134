#include "ps/ps.h"
#include "tests/support/darwin/process_table.h"
#include "tests/support/matchers.h"
#include "tests/support/must.h"

namespace ps {
namespace {

using test::darwin::process_table;

std::vector<std::string> List() {
  std::vector<std::string> lines;
  for (const Process& process : test::Must(Processes())) {
    lines.push_back(fmt::format("{} {} {}", process.Pid(), process.PPid(), process.Path()));
  }
  return lines;
}

TEST(DarwinTable, ListsInTableOrderWithThePathsThatCanBeRead) {
  process_table = {.entries = {{70, 1, "/A.app/Contents/MacOS/A"}, {9, 70, ""}, {0, 0, ""}}};
  EXPECT_THAT(List(), testing::ElementsAre("70 1 /A.app/Contents/MacOS/A", "9 70 ", "0 0 "));
}

TEST(DarwinTable, ReadsAGrownTableAgain) {
  process_table = {.entries = {{1, 0, "/init"}}};
  for (pid_t pid = 2; pid <= 500; ++pid) process_table.latecomers.push_back({pid, 1, "/late"});
  const std::vector<std::string> lines = List();
  ASSERT_EQ(lines.size(), 500);
  EXPECT_EQ(lines.back(), "500 1 /late");
}

TEST(DarwinTable, AFailedQueryIsAnError) {
  for (const int failure : {EPERM, ENOMEM}) {
    process_table = {.entries = {{1, 0, "/init"}}, .failure = failure};
    EXPECT_THAT(Processes(), test::FailsWith(testing::StartsWith("sysctl kern.proc: ")));
  }
}

}  // namespace
}  // namespace ps
