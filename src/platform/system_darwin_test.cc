/*
 * Sets the failure that test::drive is to give, flushes a directory's file system or a file, and
 * compares both the returned code and whether the data is on the medium.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "base/open_file.h"
#include "platform/system.h"
#include "tests/support/darwin/system_calls.h"
#include "tests/support/must.h"
#include "tests/support/temp_dir.h"

namespace platform::system {
namespace {

TEST(DarwinSystem, AFlushReachesTheMediumOrFails) {
  const test::TempDir dir;
  const base::OpenFile opened = test::Must(base::OpenFile::Open(dir.path()));
  // EIO must come back to the caller, while ENOTSUP counts as success although nothing reached the
  // medium.
  for (const auto& [failure, result] : {std::pair{0, 0}, {EIO, EIO}, {ENOTSUP, 0}}) {
    test::drive = {.failure = failure};
    EXPECT_EQ(FlushFileSystem(opened.fd()), result);
    EXPECT_EQ(test::drive.on_medium, failure == 0);
  }
  EXPECT_EQ(StartFlush(opened.fd()), 0);
  EXPECT_EQ(StartFlush(-1), EBADF);

  // Through a share, which has no cache, fsync is as far as it goes.
  const base::OpenFile file =
      test::Must(base::OpenFile::Open(dir / "file", O_WRONLY | O_CREAT, 0600));
  // With ENOTSUP the 0 comes from the fsync that FlushFile falls back to.
  for (const auto& [failure, result] : {std::pair{0, 0}, {EIO, EIO}, {ENOTSUP, 0}}) {
    test::drive = {.failure = failure};
    EXPECT_EQ(FlushFile(file.fd()), result);
    EXPECT_EQ(test::drive.on_medium, failure == 0);
  }
}

}  // namespace
}  // namespace platform::system
