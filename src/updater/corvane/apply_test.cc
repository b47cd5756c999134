#include "tests/support/context_rig.h"
#include "tests/support/faults.h"
#include "tests/support/matchers.h"
#include "tests/support/must.h"
#include "updater/util/dir_lock.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::FailsWith;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

class Apply : public testing::Test, protected test::ContextRig {
 protected:
  Result<void> Run(test::Faults faults = {}) {
    test::WriteFile(archive_, test::MakeZip(product.Contents("1.1.0")));
    const test::ScopedFaults injected(std::move(faults));
    const updater::Update update{.Asset = updater::Asset{.LocalPath = archive_}};
    const Result<void> applied = context.Apply(update, options_, product.tmp());
    EXPECT_FALSE(fs::exists(archive_ + ".unzipped"));
    return applied;
  }

  // Puts 1.0.0 back, and begins another run.
  void Reinstall() {
    fs::remove_all(product.tmp() / product.bundle().filename());
    fs::remove_all(product.home() / "standin/replaced");
    product.Install("1.0.0");
    options_ = context.UpdateOptions();
  }

  // What the stand-ins were asked since the run began.
  std::vector<std::string> Calls() const {
    const std::vector<std::string> calls = product.Calls();
    return {calls.begin() + probes_, calls.end()};
  }

  updater::UpdateOptions options_ = context.UpdateOptions();
  ptrdiff_t probes_ = std::ssize(product.Calls());
  std::string archive_ = product.tmp() / "a.zip";
};

TEST_F(Apply, SucceedsAlthoughTheSystemsToolsFail) {
  product.Break({"mdimport", "xattr"});
  EXPECT_OK(Run());
  EXPECT_EQ(product.Version(), "1.1.0");
  EXPECT_THAT(log.lines(), Contains(StartsWith("W Error trying to update spotlight: ")));
  EXPECT_THAT(log.lines(), Contains(StartsWith("W Error trying to remove quarantine: ")));
}

TEST_F(Apply, AsksForMoreRightsOnlyWhenTheSystemWideBundleCannotBeMoved) {
  EXPECT_THAT(Run({.renames = "a"}), FailsWith(StartsWith("rename " + product.bundle().native())));
  settings.privileged_bundle = product.bundle();
  EXPECT_THAT(Run({.renames = ".e", .no_exchange = true}),
              FailsWith(StartsWith("rename " + archive_)));
  EXPECT_THAT(Calls(), IsEmpty());

  product.Break({"corvane install"});
  EXPECT_THAT(Run({.renames = "a"}), FailsWith("exit status 1"));
  EXPECT_EQ(product.Version(), "1.0.0");

  product.Break({});
  EXPECT_OK(Run({.renames = "a"}));
  EXPECT_EQ(product.Version(), "1.1.0");
  const std::string install =
      fmt::format("corvane install --components=app --source-path={}.unzipped/{}", archive_,
                  product.bundle().filename().native());
  EXPECT_THAT(Calls(), ElementsAre("corvane version -S", install, "corvane version -S", install,
                                   StartsWith("mdimport"), StartsWith("xattr")));
}

TEST_F(Apply, FlushesBeforeEachStepThatCannotBeTakenBack) {
  settings.privileged_bundle = product.bundle();
  const fs::path extracted =
      fs::path(archive_ + ".unzipped") / product.bundle().filename() / "Contents";
  // At each flush: the version that is installed, and the one in the extraction directory.
  using Seen = std::vector<std::string>;
  const std::string before = "1.0.0 1.1.0";
  const std::string swapped = "1.1.0 1.0.0";
  const std::string copied = "1.1.0 1.1.0";
  const struct {
    std::string renames;
    size_t failing;  // Which flush, counted from 1.
    Seen seen;
    std::string installed;
  } cases[] = {
      {"", 0, {before, swapped}, "1.1.0"},         {"", 1, {before}, "1.0.0"},
      {"", 2, {before, swapped, before}, "1.0.0"}, {"a", 0, {before, before, copied}, "1.1.0"},
      {"a", 2, {before, before}, "1.0.0"},         {"a", 3, {before, before, copied}, "1.1.0"},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(fmt::format("renames '{}', flush {} fails", expected.renames, expected.failing));
    Reinstall();
    Seen seen;
    const auto flush = [&](int /*fd*/) {
      EXPECT_TRUE(fs::exists(extracted / "Resources/notes")) << "the last entry";
      seen.push_back(product.Version() + ' ' + test::ReadFile(extracted / "version"));
      return seen.size() != expected.failing;
    };
    const Result<void> applied = Run({.renames = expected.renames, .flush = flush});
    if (expected.failing == 0) {
      EXPECT_OK(applied);
    } else {
      EXPECT_THAT(applied, FailsWith(StartsWith("sync ")));
    }
    EXPECT_EQ(seen, expected.seen);
    EXPECT_EQ(product.Version(), expected.installed);
  }
}

// That program writes through descriptors of its own. A flush learns of their failures only through
// one that was opened before they were made.
TEST_F(Apply, FlushesAPrivilegedInstallThroughTheBundleThatItReplaced) {
  settings.privileged_bundle = product.bundle();
  std::vector<fs::path> flushed;
  const auto flush = [&](int fd) {
    flushed.push_back(fs::read_symlink(fmt::format("/proc/self/fd/{}", fd)));
    return true;
  };
  EXPECT_OK(Run({.renames = "a", .flush = flush}));
  ASSERT_FALSE(flushed.empty());
  EXPECT_EQ(flushed.back(), product.home() / "standin/replaced");
}

TEST_F(Apply, AsksForNoMoreRightsOverAVersionThatWasInstalledInPlace) {
  settings.privileged_bundle = product.bundle();
  product.Install("1.2.0");
  EXPECT_THAT(Run({.renames = "a"}), FailsWith(testing::EndsWith("since this run began")));
  EXPECT_EQ(product.Version(), "1.2.0");
}

TEST_F(Apply, AnotherRunsLockIsWaitedForButNeverGoneWithout) {
  const base::UniqueFd lock = test::Must(util::LockDir(product.bundle(), 0s, clock));
  for (const bool privileged : {false, true}) {
    SCOPED_TRACE(privileged ? "with the privileged install" : "with a swap");
    if (privileged) settings.privileged_bundle = product.bundle();
    const base::Duration start = clock.Monotonic();
    EXPECT_THAT(Run({.renames = privileged ? "a" : ""}),
                FailsWith(fmt::format("Another process has held the lock on {} for 5m0s",
                                      product.bundle().native())));
    EXPECT_EQ(clock.Monotonic() - start, 5min);
    EXPECT_EQ(product.Version(), "1.0.0");
    EXPECT_THAT(Calls(), IsEmpty());
  }
}

TEST_F(Apply, ARestartGoesOnThroughEveryFailure) {
  product.Break({"corvane", "open"});
  EXPECT_OK(context.AfterApply({}));
  EXPECT_EQ(Calls().size(), 3 + 10);
  EXPECT_EQ(clock.Monotonic(), 10 * 1s + 3 * 10s);
  EXPECT_THAT(log.lines(),
              Contains(StartsWith("E Open error (trying again in 1s): Open error: exit status 1; "))
                  .Times(10));
  EXPECT_EQ(log.lines().back(),
            fmt::format("W Error trying to start the app: There were multiple errors: "
                        "No process found for {0}/Contents/SharedSupport/bin/corvane; "
                        "No process found for {0}/Contents/SharedSupport/bin/cvfs; "
                        "No process found for {0}/Contents/MacOS/",
                        product.bundle().filename().native()));
}

TEST_F(Apply, OutsideABundleNothingIsKilledOrOpened) {
  host.executable = "/usr/local/bin/updater";
  EXPECT_OK(context.AfterApply({}));
  EXPECT_EQ(Calls().size(), 3);
  EXPECT_THAT(log.lines(), Contains("W Error trying to stop: No app path"));
}

}  // namespace
}  // namespace corvane
