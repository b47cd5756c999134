/*
 * Exercises the file system helpers and TempPath on a real temporary directory, so that modes,
 * links and times are those the kernel reports. GoogleTest builds the fixture anew for each test,
 * which therefore starts with an empty directory and its own log. Failures come from the layout on
 * disk or from modes, except for the failing close, which is injected.
 */
#include "updater/util/file.h"

#include <linux/capability.h>
#include <sys/syscall.h>

#include <future>

#include "tests/support/faults.h"
#include "tests/support/matchers.h"
#include "tests/support/must.h"
#include "tests/support/recording_log.h"
#include "tests/support/temp_dir.h"
#include "updater/util/random_id.h"

namespace util {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::FailsWith;
using testing::ElementsAre;

class Files : public testing::Test {
 protected:
  test::TempDir dir_;
  test::RecordingLog log_;
};

TEST_F(Files, EveryMissingParentGetsTheMode) {
  ASSERT_OK(MakeParentDirs(dir_ / "a/b/file", 0700, log_));
  EXPECT_EQ(test::ModeOf(dir_ / "a"), 0700);
  EXPECT_EQ(test::ModeOf(dir_ / "a/b"), 0700);
  EXPECT_THAT(MakeParentDirs("file", 0700, log_), FailsWith("No base directory"));

  test::WriteFile(dir_ / "file", "");
  // A regular file tells the two apart: MakeDirs accepts whatever exists, CreateDirs wants a
  // directory. Below a file, FileExists returns an error and not false.
  EXPECT_OK(MakeDirs(dir_ / "file", 0700, log_));
  EXPECT_FALSE(CreateDirs(dir_ / "file", 0700));
  EXPECT_FALSE(FileExists(dir_ / "file/below").has_value());
}

TEST_F(Files, OnlyADirectoryItselfIsReal) {
  fs::create_directory_symlink(dir_.path(), dir_ / "link");
  test::WriteFile(dir_ / "file", "");
  EXPECT_OK(IsDirReal(dir_.path()));
  EXPECT_THAT(IsDirReal(dir_ / "link"), FailsWith("Path is a symlink"));
  EXPECT_THAT(IsDirReal(dir_ / "file"), FailsWith("Path is not a directory"));
}

TEST_F(Files, TouchRenewsTheTimeOfAFileThatIsAlreadyEmpty) {
  ASSERT_OK(Touch(dir_ / "last"));
  EXPECT_EQ(test::ModeOf(dir_ / "last"), 0600);
  // Emptying an empty file changes no content, so only the time can show that Touch worked. Going
  // back 5 hours and comparing with 4 and 1 leaves ample room for coarse time stamps.
  fs::last_write_time(dir_ / "last", fs::file_time_type::clock::now() - 5h);
  EXPECT_LT(test::Must(FileModTime(dir_ / "last")), base::SystemClock().Now() - 4h);
  ASSERT_OK(Touch(dir_ / "last"));
  EXPECT_GT(test::Must(FileModTime(dir_ / "last")), base::SystemClock().Now() - 1h);
}

TEST_F(Files, CopyReplacesATreeAndReportsAFailedClose) {
  test::WriteFile(dir_ / "from", "new");
  // This makes "to" a directory with content, which a plain rename or open for writing could not
  // replace.
  test::WriteFile(dir_ / "to/old", "");
  ASSERT_OK(CopyFile(dir_ / "from", dir_ / "to", log_));
  EXPECT_EQ(test::ReadFile(dir_ / "to"), "new");

  // A write error may surface only at close, so CopyFile must pass that failure on.
  const test::ScopedFaults faults({.failing_close = "to"});
  EXPECT_THAT(CopyFile(dir_ / "from", dir_ / "to", log_), FailsWith(testing::StartsWith("close")));
}

// On a thread without capabilities, where modes bind root too.
Result<void> RemoveAllUnprivileged(const fs::path& path) {
  const auto remove = [&] {
    __user_cap_header_struct header{.version = _LINUX_CAPABILITY_VERSION_3};
    // All sets are zero, which drops every capability of the calling thread and of no other.
    const __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    EXPECT_EQ(::syscall(SYS_capset, &header, none), 0);
    return RemoveAll(path);
  };
  // The async policy forces a new thread. A deferred call would run inside get() and strip the
  // test's own thread for good.
  return std::async(std::launch::async, remove).get();
}

TEST_F(Files, RemoveAllGoesOnPastFailuresAndFollowsNoLink) {
  const fs::path tree = dir_ / "tree";
  for (const char* name : {"a/stuck", "a/below/file", "b/stuck", "c", "d/e/file"}) {
    test::WriteFile(tree / name, "");
  }
  test::WriteFile(dir_ / "outside/file", "");
  fs::create_directory_symlink(dir_ / "outside", tree / "link");
  ::mkdir((tree / "unreadable").c_str(), 0);

  // Without write permission on "a" and "b" their entries cannot be unlinked, while "a/below"
  // itself stays writable and can be emptied.
  for (const char* name : {"a", "b"}) ::chmod((tree / name).c_str(), 0555);
  // Of the three entries that must stay, "a/below" sorts before "a/stuck" and "b/stuck", so its
  // failure is the one returned.
  EXPECT_THAT(RemoveAllUnprivileged(tree),
              FailsWith(fmt::format("remove {}/a/below: permission denied", tree.native())));
  EXPECT_THAT(test::ListDir(tree), ElementsAre("a", "b"));
  EXPECT_THAT(test::ListDir(tree / "a/below"), ElementsAre());

  // With the modes restored a second pass finishes the job, and a missing path counts as removed.
  for (const char* name : {"a", "b"}) ::chmod((tree / name).c_str(), 0755);
  for (const char* name : {"tree", "missing"}) EXPECT_OK(RemoveAll(dir_ / name));
  EXPECT_THAT(test::ListDir(dir_.path()), ElementsAre("outside"));
  EXPECT_THAT(test::ListDir(dir_ / "outside"), ElementsAre("file"));
}

TEST_F(Files, RandomNamesAreBase32AndDiffer) {
  // The 256 random bits fill 51 characters with 255 of them. The pattern also rules out the
  // fallback to the clock, whose digits are far fewer.
  const fs::path path = TempPath(dir_.path(), "p.");
  EXPECT_EQ(path.parent_path(), dir_.path());
  // The last character holds a single bit.
  EXPECT_THAT(path.filename(), testing::MatchesRegex(R"(p\.[A-Z2-7]{51}[AQ])"));
  EXPECT_NE(path, TempPath(dir_.path(), "p."));
}

}  // namespace
}  // namespace util
