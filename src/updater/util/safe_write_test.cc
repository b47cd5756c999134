#include "updater/util/safe_write.h"

#include "tests/support/matchers.h"
#include "tests/support/recording_log.h"
#include "tests/support/temp_dir.h"

namespace util {
namespace {

using test::FailsWith;
using testing::ElementsAre;
using testing::StartsWith;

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
  EXPECT_THAT(File(dir / "folder", "", 0).Save(log), FailsWith(StartsWith("rename")));
  EXPECT_THAT(File(dir / "missing/file", "", 0).Save(log), FailsWith(StartsWith("open")));
  EXPECT_THAT(File("", "", 0).Save(log), FailsWith("No filename"));

  ASSERT_OK(File(dir / "file", "new", 0).Save(log));
  EXPECT_EQ(test::ReadFile(dir / "file"), "new");
  EXPECT_EQ(test::ModeOf(dir / "file"), 0600);
  EXPECT_THAT(test::ListDir(dir.path()), ElementsAre("file", "folder"));
}

}  // namespace
}  // namespace util
