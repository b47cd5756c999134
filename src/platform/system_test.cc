// Runs against each system's source.

#include "platform/system.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace platform::system {
namespace {

TEST(System, NamesTheRunningExecutable) {
  EXPECT_TRUE(std::filesystem::equivalent(ExecutableName(), "/proc/self/exe"));
}

TEST(System, ExchangesTwoPathsThatBothExist) {
  const test::TempDir dir;
  test::WriteFile(dir / "a/file", "first");
  test::WriteFile(dir / "b/file", "second");
  ASSERT_EQ(Exchange((dir / "a").c_str(), (dir / "b").c_str()), 0);
  EXPECT_EQ(test::ReadFile(dir / "a/file"), "second");
  EXPECT_EQ(test::ReadFile(dir / "b/file"), "first");
  EXPECT_EQ(Exchange((dir / "a").c_str(), (dir / "c").c_str()), ENOENT);
}

TEST(System, ClosingDescriptorsKeepsTheOtherSpawnFlags) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  EXPECT_EQ(CloseOtherDescriptors(actions, attributes), 0);
  short flags = 0;
  posix_spawnattr_getflags(&attributes, &flags);
  EXPECT_NE(flags & POSIX_SPAWN_SETSIGMASK, 0);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace
}  // namespace platform::system
