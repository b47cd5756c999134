/*
 * Checks that fixed errors compare by identity and that the record of a failed system call travels
 * up through a Result.
 */
#include "base/error.h"

#include "base/open_file.h"
#include "base/stream.h"
#include "base/system_error.h"
#include "tests/support/matchers.h"
#include "tests/support/temp_dir.h"

namespace base {
namespace {

TEST(Error, FixedValuesCompareByIdentityNotByText) {
  EXPECT_TRUE(Error(ErrEOF) == ErrEOF);
  EXPECT_FALSE(Error(ErrEOF) == ErrUnexpectedEOF);
  // The same text as ErrEOF, yet a different error.
  EXPECT_FALSE(Error("EOF") == ErrEOF);
}

TEST(Error, RecordSurvivesPropagationButNotAddedContext) {
  const test::TempDir dir;
  const Result<std::string> read = [&]() -> Result<std::string> {
    ASSIGN_OR_RETURN(OpenFile file, OpenFile::Open(dir / "missing"));
    return ReadAll(file);
  }();
  ASSERT_THAT(
      read, test::FailsWith("open " + (dir / "missing").string() + ": no such file or directory"));
  EXPECT_TRUE(HasErrno(read.error(), ENOENT));
  // Formatting the old error into a new one keeps its text but not its SystemError, so the errno
  // is gone.
  EXPECT_FALSE(HasErrno(Fail("loading: {}", read.error()).error(), ENOENT));
}

}  // namespace
}  // namespace base
