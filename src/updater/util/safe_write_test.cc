/*
 * Checks that safeWriteToFile leaves the target with its old content or all of the new, and no
 * temporary file beside it. One test makes the steps fail in turn through the writer and the
 * layout on disk. The other hooks the flush to look at both files at that very moment.
 */
#include "updater/util/safe_write.h"

#include "tests/support/faults.h"
#include "tests/support/matchers.h"
#include "tests/support/recording_log.h"
#include "tests/support/temp_dir.h"

namespace util {
namespace {

using test::FailsWith;
using testing::ElementsAre;
using testing::StartsWith;

// Fails after part of the data is out, as a full disk might.
class BreaksOff final : public SafeWriter {
 public:
  explicit BreaksOff(std::filesystem::path name) : name_(std::move(name)) {}

  const std::filesystem::path& GetFilename() const override { return name_; }
  Result<void> WriteTo(base::Writer& out) const override {
    RETURN_IF_ERROR(out.Write(base::AsBytes("half")));
    return Fail("broke off");
  }

 private:
  std::filesystem::path name_;
};

TEST(SafeWrite, ReplacesWhollyOrNotAtAllAndLeavesNothingBehind) {
  const test::TempDir dir;
  test::RecordingLog log;
  test::WriteFile(dir / "file", "old");
  test::WriteFile(dir / "folder/x", "");

  EXPECT_THAT(safeWriteToFile(BreaksOff(dir / "file"), 0600, log), FailsWith("broke off"));
  EXPECT_EQ(test::ReadFile(dir / "file"), "old");
  // A regular file cannot be renamed over a directory, so this fails at the last step, after the
  // data was written and flushed.
  EXPECT_THAT(File(dir / "folder", "", 0).Save(log), FailsWith(StartsWith("rename")));
  EXPECT_THAT(File(dir / "missing/file", "", 0).Save(log), FailsWith(StartsWith("open")));
  EXPECT_THAT(File("", "", 0).Save(log), FailsWith("No filename"));

  ASSERT_OK(File(dir / "file", "new", 0).Save(log));
  EXPECT_EQ(test::ReadFile(dir / "file"), "new");
  EXPECT_EQ(test::ModeOf(dir / "file"), 0600);
  // Covers the failed saves above as well: a leftover would show up here as "file-" or "folder-"
  // with a suffix.
  EXPECT_THAT(test::ListDir(dir.path()), ElementsAre("file", "folder"));
}

// After a power cut the file system may hold the rename and not the data. So the new content is
// flushed before it takes the name, and a failed flush leaves the old content.
TEST(SafeWrite, FlushesTheNewContentBeforeItTakesTheName) {
  const test::TempDir dir;
  test::RecordingLog log;
  for (const bool flushes : {false, true}) {
    test::WriteFile(dir / "file", "old");
    std::vector<std::string> seen;  // At each flush: the file flushed, and the target.
    // Only a descriptor is passed in, so the link in /proc supplies the name the file has at that
    // moment.
    const auto flush = [&](int fd) {
      seen.push_back(
          test::ReadFile(std::filesystem::read_symlink(fmt::format("/proc/self/fd/{}", fd))) + ' ' +
          test::ReadFile(dir / "file"));
      // False makes the flush fail, and the save must then stop before the rename.
      return flushes;
    };
    const test::ScopedFaults injected({.flush = flush});
    const Result<void> saved = File(dir / "file", "new", 0).Save(log);
    if (flushes) {
      EXPECT_OK(saved);
    } else {
      EXPECT_THAT(saved, FailsWith(StartsWith("sync ")));
    }
    // Exactly one flush, with the new data complete in the temporary file and the target still
    // untouched.
    EXPECT_THAT(seen, ElementsAre("new old"));
    EXPECT_EQ(test::ReadFile(dir / "file"), flushes ? "new" : "old");
    EXPECT_THAT(test::ListDir(dir.path()), ElementsAre("file"));
  }
}

}  // namespace
}  // namespace util
