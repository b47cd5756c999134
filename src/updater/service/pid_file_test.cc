/*
 * Tests who may take the pid file: a stale one is taken over, while a second holder, a symbolic
 * link and another user's folder are refused. `Lock` empties the file it opens, so text that is
 * still "intact" shows that a refusal came in time.
 */
#include "updater/service/pid_file.h"

#include <unistd.h>

#include "tests/support/matchers.h"
#include "tests/support/recording_log.h"
#include "tests/support/require.h"
#include "tests/support/temp_dir.h"

namespace service {
namespace {

namespace fs = std::filesystem;
using test::FailsWith;
using testing::HasSubstr;

class PidFile : public testing::Test {
 protected:
  // The lock is a temporary and is closed on return. After a failed attempt it holds no file, so
  // closing it does not remove the first holder's.
  Result<void> TryLock() { return LockPIDFile(file_, log_).Lock(); }

  test::TempDir dir_;
  fs::path file_ = dir_ / "Corvane/updater.pid";
  test::RecordingLog log_;
};

TEST_F(PidFile, TakesAStaleFileOverAndKeepsASecondHolderOut) {
  // Longer than our own pid, so digits would remain if the file were not emptied first.
  test::WriteFile(file_, "99999999999");
  {
    LockPIDFile lock(file_, log_);
    ASSERT_OK(lock.Lock());
    // flock() ties the lock to the opened file, so a second opening is refused even within one
    // process.
    EXPECT_THAT(TryLock(), FailsWith(HasSubstr("resource temporarily unavailable")));
    EXPECT_EQ(test::ReadFile(file_), std::to_string(::getpid()));
  }
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(PidFile, IsNotOpenedThroughALink) {
  const fs::path victim = dir_ / "mine/updater.pid";
  test::WriteFile(victim, "intact");
  fs::create_directory_symlink(dir_ / "mine", dir_ / "Corvane");
  EXPECT_FALSE(TryLock());

  fs::remove(dir_ / "Corvane");
  fs::create_directory(dir_ / "Corvane");
  fs::create_symlink(victim, file_);
  EXPECT_FALSE(TryLock());
  EXPECT_EQ(test::ReadFile(victim), "intact");
}

TEST_F(PidFile, IsNotOpenedInAnotherUsersFolder) {
  test::WriteFile(file_, "intact");
  REQUIRE_OR_SKIP(::chown(file_.parent_path().c_str(), ::geteuid() + 1, ::getegid()) == 0,
                  "root, to give a directory away");
  EXPECT_THAT(TryLock(), FailsWith(HasSubstr("belongs to another user")));
  EXPECT_EQ(test::ReadFile(file_), "intact");
}

}  // namespace
}  // namespace service
