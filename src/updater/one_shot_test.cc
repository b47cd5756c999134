/*
 * Tests the engine's calls that do one stage of an update at a time: asking whether one is needed,
 * downloading it, and applying what was downloaded before. The tests start with 1.0.0 installed
 * and 1.1.0 on offer, and share the rig's engine, product and server. Naming a step in
 * `product.failing` makes that step fail with "broken". The results are then read from the
 * returned value, the product's reports, the installed version and the leftovers.
 */
#include "tests/support/engine_rig.h"
#include "tests/support/matchers.h"
#include "tests/support/must.h"

namespace updater {
namespace {

using test::FailsWith;
using test::IsOkAndHolds;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

class OneShot : public testing::Test, protected test::EngineRig {
 protected:
  Result<Download> Fetch() { return engine.CheckAndDownload(product); }

  void FetchAndTamper() {
    ASSERT_OK(Fetch());
    test::WriteFile(test::Must(engine.FindDownloadedAsset("a.zip")), "tampered");
  }

  // Clears the reports first, so that exactly one is expected, with the same text as the returned
  // error. It suits only tests in which 1.0.0 is still installed. A download that could not be
  // applied must not stay behind either.
  void ExpectApplyFails(const std::string& message) {
    product.reports.clear();
    EXPECT_THAT(engine.ApplyDownloaded(product), FailsWith(StartsWith(message)));
    EXPECT_THAT(product.reports, ElementsAre(StartsWith(message)));
    EXPECT_EQ(Installed(), "1.0.0");
    EXPECT_THAT(Leftovers(), IsEmpty());
  }
};

TEST_F(OneShot, DownloadsOnceThenAppliesWithoutAsking) {
  EXPECT_THAT(engine.NeedUpdate(product), IsOkAndHolds(true));
  EXPECT_THAT(Fetch(), IsOkAndHolds(Download{true, true}));
  // The archive from the first fetch is used again, so an update is still available but the second
  // field is false.
  EXPECT_THAT(Fetch(), IsOkAndHolds(Download{true, false}));
  EXPECT_EQ(Installed(), "1.0.0");

  // Drops what the calls above recorded, so that the list below holds the steps of applying alone.
  product.steps.clear();
  EXPECT_OK(engine.ApplyDownloaded(product));
  EXPECT_THAT(product.steps,
              ElementsAre("FindUpdate", "Verify", "BeforeApply", "Apply", "AfterApply"));
  EXPECT_THAT(product.reports, ElementsAre("success"));
  EXPECT_EQ(Installed(), "1.1.0");
  // One request in the whole test: neither the second fetch nor the apply went back to the server.
  EXPECT_EQ(server.requests().size(), 1);
  EXPECT_THAT(Leftovers(), ElementsAre("A.app"));
}

TEST_F(OneShot, TheLastOldBundleIsNotInTheWay) {
  for (const char* version : {"1.1.0", "1.2.0", "1.3.0"}) {
    // From the second round on, the A.app left over by the round before is already there when the
    // next bundle is replaced. There must still be one afterwards, not two.
    Offer(version);
    ASSERT_OK(Fetch());
    ASSERT_OK(engine.ApplyDownloaded(product));
    EXPECT_EQ(Installed(), version);
    EXPECT_THAT(Leftovers(), ElementsAre("A.app"));
  }
}

TEST_F(OneShot, AFailedSourceIsNotReported) {
  // All three calls pass the failure on, but only applying puts "Update Error (find)" before it.
  product.failing = "FindUpdate";
  EXPECT_THAT(engine.NeedUpdate(product), FailsWith("broken"));
  EXPECT_THAT(Fetch(), FailsWith("broken"));
  EXPECT_THAT(engine.ApplyDownloaded(product), FailsWith("Update Error (find): broken"));
  EXPECT_THAT(product.reports, IsEmpty());
}

TEST_F(OneShot, NothingToDownloadOrApply) {
  ExpectApplyFails("No downloaded asset found for version: 1.1.0");

  // The offer stays, without an archive. Fetching then succeeds with an empty answer, while
  // applying is an error that still names 1.1.0.
  product.offer->Asset.reset();
  EXPECT_THAT(Fetch(), IsOkAndHolds(Download{}));
  ExpectApplyFails("Update contained no asset to apply. Update version: 1.1.0");

  product.offer.reset();
  EXPECT_THAT(engine.NeedUpdate(product), IsOkAndHolds(false));
  EXPECT_THAT(Fetch(), IsOkAndHolds(Download{}));
  ExpectApplyFails("No previously downloaded update to apply since client is update to date");
}

TEST_F(OneShot, AFailedDownloadLeavesNothingToApply) {
  FetchAndTamper();
  // The tampered file is found and verified instead of being downloaded anew. It is removed on
  // failure, which is why the next fetch can succeed.
  EXPECT_THAT(Fetch(), FailsWith(StartsWith("Update Error (verify): Invalid digest")));
  EXPECT_THAT(Leftovers(), IsEmpty());

  ASSERT_OK(Fetch());
  product.failing = "Verify";
  // The first pass meets the archive kept by the fetch above and removes it when it fails. The
  // second therefore has to download a fresh one, and that must not be left behind either.
  for (const char* archive : {"kept", "fresh"}) {
    EXPECT_THAT(Fetch(), FailsWith("Update Error (verify): broken")) << archive;
    EXPECT_THAT(Leftovers(), IsEmpty());
  }

  server.Serve("/a.zip", {.status = 500});
  EXPECT_THAT(Fetch(), FailsWith(StartsWith("Update Error (download): Responded with 500")));
  EXPECT_THAT(Leftovers(), IsEmpty());
  EXPECT_THAT(product.reports, IsEmpty());
}

TEST_F(OneShot, ApplyingChecksTheDownloadAgain) {
  FetchAndTamper();
  ExpectApplyFails("Update Error (verify): Invalid digest");

  for (const auto& [step, message] : {std::pair{"Verify", "Update Error (verify): broken"},
                                      {"Apply", "Update Error (apply): broken"}}) {
    // Fetching verifies too, so the failure of the round before must be cleared first and the new
    // one set only after the fetch.
    product.failing.clear();
    ASSERT_OK(Fetch());
    product.failing = step;
    ExpectApplyFails(message);
  }

  tmpdir.Set(tmp / "missing");
  ExpectApplyFails("listing parent directory: ");
}

}  // namespace
}  // namespace updater
