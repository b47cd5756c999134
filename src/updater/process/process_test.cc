/*
 * Tests matching and searching against a fixed list of processes, waiting against a fake clock,
 * and killing against real child processes. The log is recorded as well, since its lines show how
 * often a search looked.
 */
#include "updater/process/process.h"

#include <csignal>

#include "tests/support/fake_clock.h"
#include "tests/support/matchers.h"
#include "tests/support/recording_log.h"
#include "tests/support/subprocess.h"

namespace process {
namespace {

using namespace std::chrono_literals;
using test::FailsWith;
using test::IsOkAndHolds;
using testing::ElementsAre;
using testing::SizeIs;

// Pid 1 is the plain case, 2 has the same path further down, 3 has a longer name with the same
// start, and 4 has no path at all.
Result<ProcessList> SampleList() {
  return ProcessList{
      {1, 0, "/A.app/bin/a"}, {2, 0, "/x/A.app/bin/a"}, {3, 0, "/A.app/bin/ab"}, {4, 0, ""}};
}

TEST(Matcher, ComparesAsItsTypeSaysAndSparesOnePid) {
  // Each row gives the comparison, its text, the pid to spare and the pids expected. The "a.app/"
  // row shows that case counts. In the last row 1 and 2 both run "a", but 1 is spared, which
  // leaves 2.
  const struct {
    MatchType type;
    const char* match;
    pid_t except;
    std::vector<pid_t> pids;
  } cases[] = {
      {MatchType::kPathEqual, "/A.app/bin/a", 0, {1}},
      {MatchType::kPathPrefix, "/A.app/bin/a", 0, {1, 3}},
      {MatchType::kPathContains, "A.app/", 0, {1, 2, 3}},
      {MatchType::kPathContains, "A.app/", 2, {1, 3}},
      {MatchType::kPathContains, "a.app/", 0, {}},
      {MatchType::kExecutableEqual, "a", 1, {2}},
  };
  test::RecordingLog log;
  for (const auto& [type, match, except, pids] : cases) {
    Matcher matcher(match, type);
    matcher.ExceptPID(except);
    EXPECT_THAT(findPIDsWithFn(SampleList, matcher.Fn(), log), IsOkAndHolds(pids)) << match;
  }
  // Each search logs one line, so index 1 belongs to the second row.
  EXPECT_EQ(log.lines()[1], "D Found 2 matching processes with pids: [1 3]");
}

TEST(FindProcesses, StopsAtTheLimitAndPassesOnAFailedListing) {
  // Every path starts with the empty text, even the empty path of pid 4, so all four would match
  // without the limit.
  const MatchFn all = Matcher("", MatchType::kPathPrefix).Fn();
  EXPECT_THAT(findProcessesWithFn(SampleList, all, 2), IsOkAndHolds(SizeIs(2)));
  EXPECT_THAT(findProcessesWithFn([] { return Fail("denied"); }, all, 0),
              FailsWith("Error listing processes: denied"));
}

TEST(FindProcesses, LooksUntilTheWaitIsOver) {
  const test::TempDir dir;
  // Each look logs one line. A wait of 0s gives one look; 5s with a delay of 1s gives looks at
  // seconds 0 to 5, which makes six.
  for (const auto& [wait, passes] : {std::pair{0s, 1}, {5s, 6}}) {
    test::FakeClock clock;
    test::RecordingLog log;
    // Nothing runs from a new, empty directory, so no real process can match its path.
    EXPECT_THAT(FindProcesses({dir.path(), MatchType::kPathPrefix}, wait, 1s, clock, log),
                IsOkAndHolds(SizeIs(0)));
    EXPECT_THAT(log.lines(), SizeIs(passes));
    EXPECT_EQ(clock.Monotonic(), wait);
  }
}

TEST(KillAll, KillsTheMatchesAndNothingElse) {
  const test::TempDir dir;
  test::Subprocess doomed = test::StartIdler(dir / "A.app/a");
  test::Subprocess spared = test::StartIdler(dir / "B.app/a");
  const Matcher matcher(dir / "A.app/", MatchType::kPathContains);
  test::RecordingLog log;
  // `KillAll` looks only once, so the child must already be listed under its path before it is
  // called.
  ASSERT_THAT(FindProcesses(matcher, 60s, 1ms, base::SystemClock(), log), IsOkAndHolds(SizeIs(1)));

  EXPECT_THAT(KillAll(matcher, log), ElementsAre(doomed.pid()));
  // `Wait` gives the signal that ended the process as a negative number. For the other child,
  // SIGTERM below proves that it was still alive after `KillAll`.
  EXPECT_EQ(doomed.Wait(), -SIGKILL);
  ::kill(spared.pid(), SIGTERM);
  EXPECT_EQ(spared.Wait(), -SIGTERM);
}

TEST(KillPID, RefusesGroupsAndReportsMissingProcesses) {
  // Far above any real pid, so that nothing is hit should the refusal be lost.
  constexpr pid_t kNobody = 2'000'000'000;
  test::RecordingLog log;
  EXPECT_THAT(KillPID(-kNobody, log), FailsWith("No process found with pid -2000000000"));
  // A positive pid passes the refusal, so this error comes from kill() itself.
  EXPECT_THAT(KillPID(kNobody, log), FailsWith("kill 2000000000: no such process"));
  // In a group of its own, for the same reason.
  EXPECT_EXIT(std::_Exit(::setpgid(0, 0) == 0 && !KillPID(0, log) ? 0 : 1),
              testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace process
