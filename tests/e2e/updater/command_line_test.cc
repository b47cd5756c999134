/*
 * Runs the updater as a child process with different arguments, and compares its exit status,
 * output and log, and the queries that reach the server. Each test has an installation and a
 * server of its own, but the runs within a test build on each other: settings saved by one are
 * read by the next, and requests are counted from the first run on.
 */
#include "tests/e2e/updater/fixture.h"

namespace test {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

using CommandLine = UpdaterTest;

TEST_F(CommandLine, WhatRunsNothing) {
  const struct {
    Texts args;
    int status;
    std::string out;
    std::string log;
  } cases[] = {
      {{"-version", "check"}, 0, "0.3.6\n", ""},
      {{"-h"}, 2, "", R"(App name (default "Corvane"))"},
      {{"-app-name", "Other", "-bogus"}, 2, "", R"(App name (default "Corvane"))"},
      {{"Check"}, 0, "", " ERR  Unknown command: Check\n"},
      {{"-app-name="}, 0, "", "not starting due to lockPID error: No app name for dir\n"},
  };
  for (const auto& [args, status, out, log] : cases) {
    const Finished run = Run(args);
    EXPECT_THAT(run, Ends(status, out));
    // An empty `log` is found in any text, so the version case leaves the log unchecked.
    EXPECT_THAT(run.log, HasSubstr(log));
  }
  EXPECT_THAT(server_.api().requests(), IsEmpty());
}

TEST_F(CommandLine, NeedUpdatePrintsTheAnswerOrFails) {
  // After the command, -version no longer prints the version as it does in front of one.
  EXPECT_THAT(Run({"need-update", "-version"}), Ends(0, "true\n"));
  EXPECT_THAT(server_.api().requests().at(0).query,
              testing::MatchesRegex(
                  "arch=[a-z0-9_]+%0A&auto_update=0&ignore_snooze=1&install_id=&os_version=14.5&"
                  "platform=darwin&run_mode=prod&upd_version=0.3.6&version=1.0.0"));

  server_.api().Serve(kUpdatePath, {.body = "{}"});
  EXPECT_THAT(Run({"need-update"}), Ends(0, "false\n"));
  // The first run sent an empty install_id and this new process sends i1, so the ID was saved
  // between them.
  EXPECT_THAT(server_.api().requests().at(1).query, HasSubstr("&install_id=i1&"));
  EXPECT_THAT(Run({"download-latest"}), Ends(0, "false\n"));
  EXPECT_THAT(server_.api().requests().at(2).query, HasSubstr("&ignore_snooze=0&"));

  server_.api().Serve(kUpdatePath, {.status = 500});
  const Finished failed = Run({"need-update"});
  EXPECT_THAT(failed, Ends(1, ""));
  EXPECT_THAT(failed.log,
              ContainsRegex("\n[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9:]{8} ERR  "
                            "\\[Find update returned bad HTTP status 500 [A-Za-z ]+\\]\n$"));
}

TEST_F(CommandLine, OptionsChooseTheProductsProgramAndSettings) {
  EXPECT_THAT(Run({"--app-name=Other", "-path-to-corvane", "/bin/echo", "need-update"}),
              Ends(0, "true\n"));
  // The chosen program is asked for its version with the arguments "version -S". Echo prints them
  // back, and the query carries them as version+-S.
  EXPECT_THAT(server_.api().requests().at(0).query, HasSubstr("&version=version+-S"));
  EXPECT_THAT(ListDir(product_.settings_dir().parent_path()), testing::ElementsAre("Other"));
}

TEST_F(CommandLine, TheLogFileIsAppendedToOnceItsFolderExists) {
  const Texts args = {"-log-to-file", "need-update"};
  const Finished without_folder = Run(args);
  EXPECT_THAT(without_folder, Ends(0, "true\n"));
  EXPECT_THAT(without_folder.log, HasSubstr("ERR  Error setting logging to file: "));

  const std::filesystem::path file = product_.home() / "Library/Logs/corvane.updater.log";
  std::filesystem::create_directories(file.parent_path());
  // The pattern must match the whole log, so this one line is all that still goes to standard
  // error. Its 20 characters are the date (10), the time (8) and a space after each.
  EXPECT_THAT(Run(args).log,
              testing::MatchesRegex("[0-9/: ]{20}Logging to " + file.native() + "\n"));
  const std::string first = ReadFile(file);
  EXPECT_THAT(first, HasSubstr(" INFO Checking for update, current version is 1.0.0\n"));
  EXPECT_EQ(ModeOf(file), 0600);
  Run(args);
  // Longer than before but with the same beginning: the second run appended and did not truncate.
  EXPECT_THAT(ReadFile(file), testing::AllOf(testing::StartsWith(first), Not(first)));
}

}  // namespace
}  // namespace test
