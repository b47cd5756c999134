// What Config finds out about the installed product and the machine.

#include <chrono>

#include "base/text.h"
#include "updater/command/child.h"
#include "updater/corvane/config.h"
#include "updater/corvane/dirs.h"

namespace corvane {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path Config::execPath() const {
  if (host_.executable) return *host_.executable;
  host_.log.Warningf("Error trying to determine our executable path: {}", host_.executable.error());
  return {};
}

fs::path Config::destinationPath() const { return appBundleForPath(execPath()); }

Result<command::Program> Config::promptProgram() const {
  const fs::path bundle = destinationPath();
  // An empty bundle would make the path below relative, to be looked up from the current
  // directory.
  if (bundle.empty()) return Fail("No destination path");
  return command::Program{.Path = bundle /
                                  "Contents/Resources/CorvaneUpdater.app/Contents/MacOS/Updater"};
}

// Runs its probes one after another, the first two with limits of 20 and 5 seconds, so it can
// block for some time. A failed probe does not stop the later ones.
updater::UpdateOptions Config::updaterOptions() const {
  updater::UpdateOptions options{.Platform = "darwin",
                                 .Env = "prod",
                                 .UpdaterVersion = std::string(kUpdaterVersion),
                                 .IgnoreSnooze = ignoreSnooze_};
  options.Version = corvaneVersion();
  options.OSVersion = osVersion();
  options.Arch = osArch();
  options.DestinationPath = destinationPath();
  return options;
}

std::string Config::corvaneVersion() const {
  const command::RunResult run = command::Exec(corvanePath(), {"version", "-S"}, 20s, host_.log);
  // The output counts only if the program succeeded; trimming turns "1.2.3\n" into "1.2.3".
  if (run.outcome) return std::string(base::TrimSpace(run.Stdout));
  host_.log.Warningf("Couldn't get corvane version: {} ({})", run.outcome.error(),
                     run.CombinedOutput());
  return "";
}

std::string Config::osVersion() const {
  // Run from the configured folder, so PATH has no say in which program answers.
  const command::RunResult run =
      command::Exec(host_.settings.system_bin_dir / "sw_vers", {"-productVersion"}, 5s, host_.log);
  if (run.outcome) return std::string(base::TrimSpace(run.Stdout));
  host_.log.Warningf("Error trying to determine OS version: {} ({})", run.outcome.error(),
                     run.CombinedOutput());
  return "";
}

// The line end is not trimmed: the API has always been sent it, and may rely on it.
std::string Config::osArch() {
  Result<command::Child> uname = command::Child::Start({.name = "uname", .args = {"-m"}});
  // The `&&` keeps a child that did not start from being dereferenced. Await gives nothing when
  // time runs out, which is turned into a failure here, so each way of failing ends in "amd64"
  // without a log line.
  const bool succeeded = uname && uname->Await().value_or(Fail("Timed out"));
  return succeeded ? uname->standard_output() : "amd64";
}

}  // namespace corvane
