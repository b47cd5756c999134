#include <unistd.h>

#include "tests/support/engine_rig.h"
#include "tests/support/matchers.h"
#include "tests/support/require.h"

namespace updater {
namespace {

using test::FailsWith;
using test::IsOkAndHolds;

class UpdateDirs : public testing::Test, protected test::EngineRig {
 protected:
  static std::string Name(size_t count, char c) {
    return "CorvaneUpdater." + std::string(count, c);
  }

  void Plant(const std::string& name, const char* file = "a.zip", mode_t mode = 0700) {
    test::WriteFile(tmp / name / file, "");
    ::chmod((tmp / name).c_str(), mode);
  }
};

TEST_F(UpdateDirs, OnlyRealDirectoriesOfTheRightNameAreSearchedAndCleaned) {
  std::vector<std::string> others = {Name(51, 'A'), Name(53, 'A'), Name(52, 'a'), Name(17, '1')};
  for (const std::string& name : others) Plant(name);
  others.insert(others.end(), {Name(52, 'F'), Name(52, 'L')});
  test::WriteFile(tmp / Name(52, 'F'), "");
  std::filesystem::create_directory_symlink(tmp / others[0], tmp / Name(52, 'L'));
  Plant(Name(52, 'Z'), "a.zip/a.zip");
  EXPECT_THAT(engine.FindDownloadedAsset("a.zip"), IsOkAndHolds(""));

  for (const std::string& name : {Name(18, '1'), Name(52, 'B'), Name(52, '7')}) Plant(name);
  EXPECT_THAT(engine.FindDownloadedAsset("a.zip"), IsOkAndHolds(tmp / Name(52, 'B') / "a.zip"));

  EXPECT_OK(engine.CleanupPreviousUpdates());
  EXPECT_THAT(Leftovers(), testing::UnorderedElementsAreArray(others));
  EXPECT_TRUE(std::filesystem::exists(tmp / others[0] / "a.zip"));
}

TEST_F(UpdateDirs, AnotherUsersDirectoryIsLeftAlone) {
  const std::string name = Name(52, 'A');
  Plant(name);
  REQUIRE_OR_SKIP(::chown((tmp / name).c_str(), ::geteuid() + 1, ::getegid()) == 0,
                  "root, to give a directory away");
  EXPECT_THAT(engine.FindDownloadedAsset("a.zip"), IsOkAndHolds(""));
  EXPECT_OK(engine.CleanupPreviousUpdates());
  EXPECT_THAT(Leftovers(), testing::ElementsAre(name));
}

TEST_F(UpdateDirs, OneThatIsOpenToOthersIsLeftAlone) {
  const std::string name = Name(52, 'A');
  for (const mode_t mode : {0777, 0720, 0702, 0755}) {
    Plant(name, "a.zip", mode);
    EXPECT_THAT(engine.FindDownloadedAsset("a.zip"), IsOkAndHolds(""));
    EXPECT_FALSE(HeldDir::Hold(tmp / name));
    EXPECT_OK(engine.CleanupPreviousUpdates());
    EXPECT_THAT(Leftovers(), testing::ElementsAre(name));
  }
}

TEST_F(UpdateDirs, OneInUseIsNeitherFoundNorCleanedByAnotherRun) {
  Updater other(product, product, log);
  product.on = [&](const std::string& step) {
    if (step != "Apply") return;
    EXPECT_THAT(other.FindDownloadedAsset("a.zip"), IsOkAndHolds(""));
    EXPECT_OK(other.CleanupPreviousUpdates());
  };
  EXPECT_OK(engine.Update(product).result);
  EXPECT_EQ(Installed(), "1.1.0");

  Offer("1.2.0");
  ASSERT_OK(engine.CheckAndDownload(product));
  EXPECT_OK(engine.ApplyDownloaded(product));
  EXPECT_EQ(Installed(), "1.2.0");
}

TEST_F(UpdateDirs, NothingIsAppliedFromOneThatHasTakenThePlaceOfOurs) {
  product.on = [&](const std::string& step) {
    if (step != "BeforeApply") return;
    const std::filesystem::path ours = tmp / Leftovers().at(0);
    std::filesystem::remove_all(ours);
    test::WriteFile(ours / "a.zip", test::MakeZip({{"A.app/version", "unsigned"}}));
  };
  EXPECT_THAT(engine.Update(product).result, FailsWith(testing::EndsWith("has been replaced")));
  EXPECT_EQ(Installed(), "1.0.0");
}

TEST_F(UpdateDirs, TheWorkingDirectoryIsNoTemporaryDirectory) {
  tmpdir.Set(".");
  EXPECT_THAT(engine.CleanupPreviousUpdates(), FailsWith("temp directory is '.'"));
  EXPECT_THAT(engine.FindDownloadedAsset("a.zip"), FailsWith("temp directory is ."));
}

}  // namespace
}  // namespace updater
