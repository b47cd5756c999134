#include "ps/ps.h"

#include <unistd.h>

#include <algorithm>
#include <future>

#include "tests/support/eventually.h"
#include "tests/support/matchers.h"
#include "tests/support/must.h"
#include "tests/support/subprocess.h"

namespace ps {
namespace {

Process Find(pid_t pid) {
  const std::vector<Process> all = test::Must(Processes());
  EXPECT_EQ(std::ranges::count(all, pid, &Process::Pid), 1);
  const auto found = std::ranges::find(all, pid, &Process::Pid);
  return found != all.end() ? *found : Process(0, 0, "");
}

TEST(Processes, KnowsAPathAfterItsFileIsMovedAndDeleted) {
  const test::TempDir dir;
  // Both names would mislead a careless reader of /proc.
  const auto first = dir / "a) S 7 (deleted)";
  const test::Subprocess child = test::StartIdler(first);
  ASSERT_TRUE(test::Eventually([&] { return Find(child.pid()).Path() == first; }));
  EXPECT_EQ(Find(child.pid()).PPid(), ::getpid());

  std::filesystem::rename(first, dir / "moved");
  EXPECT_EQ(Find(child.pid()).Path(), dir / "moved");
  std::filesystem::remove(dir / "moved");
  EXPECT_EQ(Find(child.pid()).Path(), dir / "moved");
}

TEST(Processes, ThreadsEachGetAWholeList) {
  auto other = std::async(std::launch::async, Find, ::getpid());
  EXPECT_EQ(Find(::getpid()).Executable(), "ps_test");
  EXPECT_EQ(other.get().Executable(), "ps_test");
}

TEST(Process, ExecutableIsTheLastElement) {
  for (const auto& [path, name] :
       {std::pair{"/a/b", "b"}, {"/a/b//", "b"}, {"b", "b"}, {"//", "/"}, {"", "."}}) {
    EXPECT_EQ(Process(1, 0, path).Executable(), name) << path;
  }
}

}  // namespace
}  // namespace ps
