#include <csignal>

#include "base/open_file.h"
#include "tests/e2e/updater/fixture.h"
#include "tests/support/must.h"

namespace test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

using Update = UpdaterTest;

TEST_F(Update, CheckReplacesTheBundleAndRestartsTheApplication) {
  // A process of the application that outlives the polite requests to stop. The updater must end
  // it with SIGKILL, which Wait gives as a negative status.
  Subprocess stubborn({.name = product_.bundle() / "Contents/MacOS/Corvane", .args = {"300"}});
  product_.Answer("update-prompt", R"({"action": "apply", "autoUpdate": true})");

  // The application must be opened with the updater's own CORVANE_OPEN_FROM, not with this
  // inherited one.
  const Finished run = Run({"check"}, {"CORVANE_OPEN_FROM=elsewhere"});
  ASSERT_THAT(run, Ends(0, ""));
  EXPECT_EQ(product_.Version(), "1.1.0");
  EXPECT_EQ(stubborn.Wait(), -SIGKILL);
  EXPECT_THAT(run.log, Not(HasSubstr("Error trying")));
  const std::string bundle = product_.bundle();
  // The order counts: the user and the in-use check come before anything is stopped, and the new
  // bundle is opened last.
  EXPECT_THAT(product_.Calls(),
              ElementsAre("corvane version -S", "sw_vers -productVersion", StartsWith("Updater {"),
                          "corvane update check-in-use", "mdimport " + bundle,
                          "xattr -d com.apple.quarantine " + bundle, "corvane ctl app-exit",
                          "corvane uninstall --components=redirector",
                          "corvane ctl stop --include=service,cvfs", "open " + bundle));
  EXPECT_EQ(product_.OpenedWith(),
            "CORVANE_OPEN_FROM=updater\nCORVANE_RESTORE_UI=true\nCORVANE_START_UI=hideWindow\n");
  const std::string common = "install_id=i1&request_id=r1&upd_version=0.3.6&version=1.0.0";
  // Both reports carry the same install and request IDs, so they can be matched to each other.
  EXPECT_THAT(server_.Reports(),
              ElementsAre("act action=apply&auto_update=1&" + common, "success " + common));
  EXPECT_THAT(ListDir(product_.tmp()), IsEmpty());
}

TEST_F(Update, DownloadThenApplyWorksTwiceInARow) {
  // Nothing has been downloaded yet, so there is nothing to apply.
  EXPECT_THAT(Run({"apply-downloaded"}), Ends(1, ""));
  for (const char* version : {"1.1.0", "1.2.0"}) {
    server_.Offer(server_.Pack(version, product_.Contents(version)));
    EXPECT_THAT(Run({"download-latest"}), Ends(0, "true\n"));
    // Downloading alone must leave the installed bundle as it is.
    EXPECT_NE(product_.Version(), version);
    EXPECT_THAT(Run({"apply-downloaded"}), Ends(0, "true\n"));
    EXPECT_EQ(product_.Version(), version);
  }
  // Neither command prompts the user.
  EXPECT_THAT(product_.Calls(), Not(Contains(StartsWith("Updater"))));
}

TEST_F(Update, AReleaseThatIsNotWhatWasSignedIsRefused) {
  Release swapped = server_.Pack("1.1.0", product_.Contents("evil"));
  // Both copies are taken before `swapped` gets its foreign signature, so that each release has
  // just one thing wrong: the signature of another archive, the digest of another archive, or a
  // signer that is not accepted.
  Release wrong_digest = swapped;
  Release wrong_signer = swapped;
  swapped.signature = release_.signature;
  wrong_digest.digest = release_.digest;
  wrong_signer.signature = Signer().SignFile(wrong_signer.archive);

  for (const auto& [release, message] :
       {std::pair{swapped, "(verify): Error verifying signature: invalid signature"},
        {wrong_signer, "(verify): Error verifying signature: Unknown signer KID"},
        {wrong_digest, "(download): Invalid digest"}}) {
    server_.Offer(release);
    for (const char* command : {"download-latest", "check"}) {
      const Finished run = Run({command});
      EXPECT_THAT(run, Ends(1, ""));
      EXPECT_THAT(run.log, HasSubstr(std::string("ERR  [Update Error ") + message));
      // This also gives the next command and the next release the same starting point.
      EXPECT_EQ(product_.Version(), "1.0.0");
      EXPECT_THAT(ListDir(product_.tmp()), IsEmpty());
    }
    EXPECT_THAT(server_.Reports().back(), StartsWith("error "));
  }
}

TEST_F(Update, SnoozeIsReportedAsAnActionOnly) {
  product_.Answer("update-prompt", R"({"action": "snooze", "snooze_duration": 86400})");
  const Finished run = Run({"check"});
  EXPECT_THAT(run, Ends(1, ""));
  EXPECT_THAT(run.log, HasSubstr("[Update Error (cancel): Snoozed update]"));
  // The run fails with status 1, yet the server gets the one action and no error report.
  EXPECT_THAT(server_.Reports(),
              ElementsAre(testing::MatchesRegex("act action=snooze&.*&snooze_duration=86400&.*")));
  EXPECT_EQ(product_.Version(), "1.0.0");
}

TEST_F(Update, FilesInUsePauseTheUpdateUntilTheUserForcesIt) {
  product_.Answer("in-use", R"({"in_use": true})");
  product_.Answer("paused-prompt", R"({"button": "Try again later"})");
  EXPECT_THAT(Run({"check"}), Ends(1, ""));
  EXPECT_THAT(server_.Reports().back(), HasSubstr("from+paused+prompt&error_type=apply&"));
  EXPECT_EQ(product_.Version(), "1.0.0");

  // The files are still in use in this second run; only the button differs.
  product_.Answer("paused-prompt", R"({"button": "Force update"})");
  EXPECT_THAT(Run({"check"}), Ends(0, ""));
  EXPECT_EQ(product_.Version(), "1.1.0");
}

TEST_F(Update, ARunWhoseBundleWasReplacedMeanwhileAppliesAndStopsNothing) {
  // The first run's prompt stays open for as long as this pipe does.
  const std::filesystem::path answer = product_.home() / "standin/update-prompt";
  std::filesystem::remove(answer);
  // A prompt that reads its answer from a pipe waits until a writer has sent it and closed.
  ASSERT_EQ(::mkfifo(answer.c_str(), 0600), 0);
  Subprocess overtaken = Start({"check"});
  // Opening a pipe for writing blocks until someone reads from it, so from here on the first run
  // is known to be at its prompt, with 1.1.0 on offer.
  base::OpenFile prompt = Must(base::OpenFile::Open(answer, O_WRONLY));

  server_.Offer(server_.Pack("1.2.0", product_.Contents("1.2.0")));
  ASSERT_THAT(Run({"download-latest"}), Ends(0, "true\n"));
  ASSERT_THAT(Run({"apply-downloaded"}), Ends(0, "true\n"));
  ASSERT_OK(prompt.Write(base::AsBytes(R"({"action": "apply"})")));
  ASSERT_OK(prompt.Close());

  // Going on would have put 1.1.0 over the newer 1.2.0.
  EXPECT_EQ(overtaken.Wait(), 1);
  EXPECT_EQ(product_.Version(), "1.2.0");
  // The one call belongs to apply-downloaded. The overtaken run gave up before it stopped the
  // application.
  EXPECT_THAT(product_.Calls(), Contains("corvane ctl app-exit").Times(1));
  EXPECT_THAT(server_.Reports().back(),
              HasSubstr("replaced+since+this+run+began&error_type=apply&"));
}

TEST_F(Update, ARunThatStartsDuringASwapLeavesTheOldBundleAlone) {
  const std::string pipe = product_.home() / "start";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  Subprocess slow = Start({"check"}, {"TEST_START_PIPE=" + pipe});
  // Returns once the slow run has opened the pipe, so its process already exists but has done
  // nothing yet.
  base::OpenFile start = Must(base::OpenFile::Open(pipe, O_WRONLY));

  // This moves the slow run's executable to the temporary directory.
  ASSERT_THAT(Run({"download-latest"}), Ends(0, "true\n"));
  ASSERT_THAT(Run({"apply-downloaded"}), Ends(0, "true\n"));
  product_.InstallUpdater(UPDATER_UNDER_TEST);
  server_.Offer(server_.Pack("1.2.0", product_.Contents("1.2.0")));
  // Closing without writing gives the reader its end of file, which is enough to let it go on.
  ASSERT_OK(start.Close());

  EXPECT_EQ(slow.Wait(), 0);
  EXPECT_EQ(product_.Version(), "1.2.0");
  // Had the slow run worked out the bundle from where its executable is now, it would have updated
  // and opened the old copy.
  EXPECT_EQ(product_.Calls().back(), "open " + product_.bundle().native());
}

TEST_F(Update, DoesNotDependOnWhatItsParentLeftIt) {
  // The launchers give the updater, in turn, a standard error that cannot be written to, no
  // standard descriptors at all, so that the next files opened get the numbers 0 to 2, and an
  // ignored SIGCHLD, with which the kernel reaps children before they can be waited for. In the
  // first, descriptor 3 is open for reading just long enough for standard error to open without
  // blocking.
  const std::pair<Texts, std::string> cases[] = {
      // The log goes to a pipe whose reader is gone.
      {{"sh", "-c", R"(mkfifo "$HOME/p"; exec 3<>"$HOME/p" 2>"$HOME/p" 3<&-; exec "$@")", "sh"},
       "1.1.0"},
      {{"sh", "-c", R"(exec "$@" <&- >&- 2>&-)", "sh"}, "1.2.0"},
      {{"env", "--ignore-signal=CHLD"}, "1.3.0"},
  };
  for (const auto& [launcher, version] : cases) {
    launcher_ = launcher;
    // Each case needs a version of its own, or an update that did nothing would pass on the result
    // of the one before.
    server_.Offer(server_.Pack(version, product_.Contents(version)));
    EXPECT_THAT(Run({"check"}), Ends(0, ""));
    EXPECT_EQ(product_.Version(), version);
  }
}

TEST_F(Update, AKillOrAFailureDuringTheSwapLeavesAWholeBundle) {
  // In this order, each starts from what the one before left.
  const struct {
    Texts faults;
    int status;
    std::string version;
  } cases[] = {
      {{"TEST_RENAME_FAULTS=k"}, -SIGKILL, "1.0.0"},
      {{"TEST_RENAME_FAULTS=e"}, 1, "1.0.0"},
      {{"TEST_RENAME_FAULTS=.e"}, 1, "1.0.0"},
      {{"TEST_RENAME_FAULTS=.e", "TEST_NO_EXCHANGE=1"}, 1, "1.0.0"},
      {{"TEST_RENAME_FAULTS=.k"}, -SIGKILL, "1.1.0"},
      {{}, 0, "1.1.0"},
  };
  for (const auto& [faults, status, version] : cases) {
    SCOPED_TRACE(testing::PrintToString(faults));
    EXPECT_THAT(Run({"check"}, faults), Ends(status, ""));
    EXPECT_EQ(product_.Version(), version);
  }
  // The killed runs could not clean up, so the last run, which meets no fault, has to remove what
  // they left.
  EXPECT_THAT(ListDir(product_.tmp()), IsEmpty());
}

}  // namespace
}  // namespace test
