/*
 * Drives MoveFile through its two ways of replacing a directory, the exchange of two paths and the
 * pair of renames used where that is not supported. In the fault string each character decides one
 * rename or exchange in turn: a dot lets it pass, a letter makes it fail, and those past the end
 * pass. An unsupported exchange uses up no character. The tests then check which content is
 * installed, where the other went and what the error says.
 */
#include "updater/util/move.h"

#include "tests/support/faults.h"
#include "tests/support/matchers.h"
#include "tests/support/recording_log.h"
#include "tests/support/temp_dir.h"

namespace util {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

// A new bundle, an installed one, and a place for the old one.
struct Scene {
  Scene() {
    // Both bundles are directories with content, so a plain rename of one over the other would
    // fail.
    test::WriteFile(source / "version", "new");
    test::WriteFile(destination / "version", "old");
  }

  Result<void> Move(test::Faults faults = {}, const Commit& commit = NothingToCommit) {
    // The faults last only for this call, so they touch neither the setup nor the checks after it.
    const test::ScopedFaults injected(std::move(faults));
    return MoveFile(source, destination, dir / "tmp", log, commit);
  }
  std::string Installed() const { return test::ReadFile(destination / "version"); }

  // Must stay ahead of the two paths, whose initializers use it.
  test::TempDir dir;
  test::RecordingLog log;
  fs::path source = dir / "tmp/unzipped/A.app";
  fs::path destination = dir / "Applications/A.app";
};

TEST(MoveFile, SetsTheOldOneAsideUnderItsName) {
  for (const bool no_exchange : {false, true}) {
    Scene scene;
    ASSERT_OK(scene.Move({.no_exchange = no_exchange}));
    EXPECT_EQ(scene.Installed(), "new");
    EXPECT_EQ(test::ReadFile(scene.dir / "tmp/A.app/version"), "old");
    // No parked copy with a random suffix may remain beside the new one.
    EXPECT_THAT(test::ListDir(scene.dir / "Applications"), ElementsAre("A.app"));
    EXPECT_FALSE(fs::exists(scene.source));
  }
}

TEST(MoveFile, RemovesTheOldOneWithoutAPlaceForItAndMakesMissingParents) {
  Scene scene;
  // After the replacement the old content has to be deleted, wherever it ended up, and the source
  // path must be gone too.
  ASSERT_OK(MoveFile(scene.source, scene.destination, {}, scene.log));
  EXPECT_EQ(scene.Installed(), "new");
  EXPECT_FALSE(fs::exists(scene.source));
  // Nothing is at this destination, so a single rename does it once "a/b" has been created.
  ASSERT_OK(MoveFile(scene.destination, scene.dir / "a/b/A.app", {}, scene.log));
  EXPECT_EQ(test::ReadFile(scene.dir / "a/b/A.app/version"), "new");
}

TEST(MoveFile, AFailureLeavesTheOldOneInstalledAndNamesWhatCouldNotMove) {
  const struct {
    const char* what;
    test::Faults faults;
    // A pointer to member, because the paths differ with the scene that each case builds.
    fs::path Scene::* blamed;
  } cases[] = {
      {"exchange", {.renames = "a"}, &Scene::destination},
      {"setting aside", {.renames = ".e"}, &Scene::destination},
      {"first rename", {.renames = "a", .no_exchange = true}, &Scene::destination},
      {"second rename", {.renames = ".e", .no_exchange = true}, &Scene::source},
      {"setting aside after two renames",
       {.renames = "..e", .no_exchange = true},
       &Scene::destination},
  };
  for (const auto& [what, faults, blamed] : cases) {
    SCOPED_TRACE(what);
    Scene scene;
    const Result<void> moved = scene.Move(faults);
    ASSERT_FALSE(moved);
    ASSERT_NE(moved.error().As<RenameError>(), nullptr);
    // The source is blamed only when the old one was parked and the new one then failed to move
    // in. A failure to set aside is reported against the destination, though the rename that
    // failed started elsewhere.
    EXPECT_EQ(moved.error().As<RenameError>()->from, scene.*blamed);
    EXPECT_EQ(scene.Installed(), "old");
    EXPECT_THAT(test::ListDir(scene.dir / "Applications"), ElementsAre("A.app"));
  }
}

TEST(MoveFile, ReportsSuccessWhenTheNewOneCannotBeWithdrawn) {
  Scene scene;
  // The exchange passes, setting aside fails, and so does the exchange back. The new content is in
  // place by then, so MoveFile only logs a warning.
  EXPECT_OK(scene.Move({.renames = ".ee"}));
  EXPECT_EQ(scene.Installed(), "new");
}

TEST(MoveFile, KeepsTheOldOneOutOfTheTemporaryDirectoryWhenItCannotBePutBack) {
  Scene scene;
  // Parking passes, moving the new one in fails, and so does putting the old one back, which
  // leaves it under its parked name.
  const Result<void> moved = scene.Move({.renames = ".ee", .no_exchange = true});
  const std::vector<std::string> left = test::ListDir(scene.dir / "Applications");
  ASSERT_EQ(left.size(), 1);
  EXPECT_EQ(test::ReadFile(scene.dir / "Applications" / left[0] / "version"), "old");
  // The error must contain the parked name, or the user could not find the only installed copy.
  EXPECT_THAT(moved, test::FailsWith(testing::HasSubstr(left[0])));
}

TEST(MoveFile, NeverGivesUpTheOldOneForAMoveThatWasNotCommitted) {
  for (const bool no_exchange : {false, true}) {
    Scene scene;
    // The move cannot be undone either.
    const Result<void> moved =
        scene.Move({.renames = no_exchange ? "..e" : ".e", .no_exchange = no_exchange},
                   []() -> Result<void> { return Fail("broken"); });
    // The failure of the commit comes first, followed by that of the undo.
    EXPECT_THAT(moved, test::FailsWith(testing::StartsWith("broken; ")));
    const std::vector<std::string> left = test::ListDir(scene.dir / "Applications");
    ASSERT_EQ(left.size(), 2);
    // The installed name is a prefix of the parked one and so sorts first, which makes the second
    // entry the old content.
    EXPECT_EQ(test::ReadFile(scene.dir / "Applications" / left[1] / "version"), "old");
  }
}

}  // namespace
}  // namespace util
