#include "updater/command/command.h"

#include <fcntl.h>

#include <csignal>

#include "base/unique_fd.h"
#include "tests/support/eventually.h"
#include "tests/support/matchers.h"
#include "tests/support/recording_log.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace command {
namespace {

using namespace std::chrono_literals;
using test::FailsWith;
using testing::ElementsAre;
using testing::StartsWith;

class Command : public testing::Test {
 protected:
  RunResult Shell(const std::string& script, base::Duration timeout = 60s) {
    return Exec("sh", {"-c", script}, timeout, log_);
  }

  // A zombie still has its entry.
  static bool IsGone(const RunResult& run) {
    return !std::filesystem::exists(fmt::format("/proc/{}", run.Process.value()));
  }

  test::RecordingLog log_;
};

TEST_F(Command, PassesArgumentsUntouched) {
  const Program printf{"printf", {"%s|"}};
  const RunResult run = Exec(printf.Path, printf.ArgsWith({"$HOME; *", ""}), 60s, log_);
  EXPECT_OK(run.outcome);
  EXPECT_EQ(run.CombinedOutput(), "[stdout]: $HOME; *||");
  EXPECT_THAT(log_.lines(), ElementsAre("D Execute: printf [%s| $HOME; * ]",
                                        "D Executed printf [%s| $HOME; * ]"));
  EXPECT_TRUE(IsGone(run));
}

TEST_F(Command, FailsWithHowTheProgramEndedAndKeepsItsOutput) {
  const RunResult run = Shell("printf a; printf b >&2; exit 3");
  EXPECT_THAT(run.outcome, FailsWith("exit status 3"));
  EXPECT_EQ(run.CombinedOutput(), "[stdout]: a, [stderr]: b");
  EXPECT_THAT(Shell("kill -HUP $$").outcome, FailsWith("ended by signal 1"));
}

TEST_F(Command, RefusesWhatCannotStart) {
  const test::TempDir dir;
  test::WriteFile(dir / "no-interpreter", "echo through a shell\n", 0755);
  EXPECT_THAT(Exec("", {}, 1s, log_).outcome, FailsWith("No command"));
  EXPECT_THAT(Exec("true", {}, -1s, log_).outcome, FailsWith("Invalid timeout: -1s"));
  EXPECT_THAT(Exec(dir / "no-interpreter", {}, 1s, log_).outcome, FailsWith(StartsWith("exec ")));
  const RunResult missing = Exec("no-such-program", {}, 1s, log_);
  EXPECT_THAT(missing.outcome, FailsWith("exec no-such-program: no such file or directory"));
  EXPECT_FALSE(missing.Process);
}

TEST_F(Command, DrainsBothStreamsBeyondTheSizeOfAPipe) {
  const RunResult run = Shell("head -c 1000000 /dev/zero >&2; head -c 2000000 /dev/zero; cat");
  EXPECT_OK(run.outcome);
  EXPECT_EQ(run.Stderr.size(), 1'000'000);
  EXPECT_EQ(run.Stdout.size(), 2'000'000);
}

TEST_F(Command, InheritsNoDescriptorAndNoIgnoredSignal) {
  const base::UniqueFd careless(::open("/dev/null", O_RDONLY));
  EXPECT_EQ(Shell("ls /proc/$$/fd; true").Stdout, "0\n1\n2\n");

  const auto before = std::signal(SIGPIPE, SIG_IGN);
  EXPECT_THAT(Shell("kill -PIPE $$").outcome, FailsWith("ended by signal 13"));
  std::signal(SIGPIPE, before);
}

TEST_F(Command, EnvironmentIsOursUnlessOneIsGiven) {
  const test::ScopedEnv ours("OURS", "yes");
  EXPECT_EQ(Shell("printf $OURS").Stdout, "yes");
  EXPECT_EQ(ExecWithEnv("env", {}, {}, 60s, log_).Stdout, "");
  EXPECT_EQ(ExecWithEnv("env", {}, {"A=1", "B=2", "A=3"}, 60s, log_).Stdout, "B=2\nA=3\n");
}

TEST_F(Command, TerminatesAtTheTimeOut) {
  const RunResult run = Shell("printf early; exec sleep 300", 1500ms);
  EXPECT_THAT(run.outcome, FailsWith("Timed out"));
  EXPECT_EQ(run.Stdout, "early");
  EXPECT_THAT(log_.lines(),
              ElementsAre(StartsWith("D Execute"), "W Process timed out",
                          "W Command timed out, terminating (will wait 1s before killing)",
                          "W Terminated"));
}

TEST_F(Command, KillsWhatWillNotTerminateAndLeavesNoZombie) {
  const RunResult run = Shell("trap '' TERM; exec sleep 300", 900ms);
  EXPECT_THAT(run.outcome, FailsWith("Timed out"));
  EXPECT_THAT(log_.lines(),
              ElementsAre(StartsWith("D Execute"), "W Process timed out",
                          "W Command timed out, terminating (will wait 900ms before killing)",
                          "W Command failed to terminate, killing", "W Killed process"));
  EXPECT_TRUE(test::Eventually([&] { return IsGone(run); }));
}

TEST_F(Command, TimesOutWhenOnlyAGrandchildKeepsWriting) {
  // The grandchild ends by SIGPIPE once nobody listens.
  const RunResult run = Shell("while sleep 0.05; do echo; done & exit 0", 500ms);
  EXPECT_THAT(run.outcome, FailsWith("Timed out"));
  EXPECT_THAT(log_.lines(),
              testing::Contains("W Error trying to kill process: process already finished"));
}

TEST_F(Command, DecodesTheFirstJsonValueOfASuccessfulRun) {
  bool busy = false;
  const auto run = [&](const std::string& script) {
    return ExecForJSON("sh", {"-c", script}, {{"busy", &busy}}, 60s, log_);
  };
  EXPECT_THAT(run(R"(echo '{"busy": true}'; exit 1)"), FailsWith("exit status 1"));
  EXPECT_FALSE(busy);
  EXPECT_THAT(run("true"), FailsWith(StartsWith("Error in result: ")));
  EXPECT_OK(run(R"(echo '{"Busy": true} and more')"));
  EXPECT_TRUE(busy);
}

}  // namespace
}  // namespace command
