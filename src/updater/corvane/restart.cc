// Stops what runs of the old bundle and opens the new one.

#include <chrono>

#include "base/text.h"
#include "platform/environment.h"
#include "updater/corvane/context.h"
#include "updater/process/process.h"
#include "updater/util/values.h"

namespace corvane {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kOpenAttempts = 10;

// What the paths of the product's processes contain. The fragments begin at the bundle's name, so
// they still match the old bundle where it has been moved to.
struct processPaths {
  std::string serviceProcPath;
  std::string cvfsProcPath;
  std::string appPath;  // The whole path of the bundle.
  std::string appProcPath;
};

std::string Dump(const processPaths& paths) {
  return fmt::format(
      "processPaths{{serviceProcPath:{}, cvfsProcPath:{}, appPath:{}, appProcPath:{}}}",
      base::Quote(paths.serviceProcPath), base::Quote(paths.cvfsProcPath),
      base::Quote(paths.appPath), base::Quote(paths.appProcPath));
}

// For /Applications/Corvane.app the app fragment is "Corvane.app/Contents/MacOS/". The prompt
// program's path has "CorvaneUpdater.app/Contents/MacOS/" instead, so it does not match. Fails
// when this program was not started from a bundle.
Result<processPaths> lookupProcessPaths(const Config& config) {
  const fs::path bundle = config.destinationPath();
  if (bundle.empty()) return Fail("No app path");
  const std::string name = bundle.filename();
  return processPaths{.serviceProcPath = name + "/Contents/SharedSupport/bin/corvane",
                      .cvfsProcPath = name + "/Contents/SharedSupport/bin/cvfs",
                      .appPath = bundle,
                      .appProcPath = name + "/Contents/MacOS/"};
}

// Asks first, then kills. A failed request is logged and the next step still runs, so the kill at
// the end covers an app that ignored its request.
Result<void> stop(const Config& config, base::Log& log) {
  const fs::path& corvane = config.corvanePath();

  const command::RunResult app = command::Exec(corvane, {"ctl", "app-exit"}, 30s, log);
  log.Infof("Stop output: {}", app.CombinedOutput());
  if (!app.outcome) log.Warningf("Error requesting app exit: {}", app.outcome.error());

  const command::RunResult redirector =
      command::Exec(corvane, {"uninstall", "--components=redirector"}, 60s, log);
  if (!redirector.outcome) {
    log.Warningf("Error stopping the redirector: {}", redirector.outcome.error());
  }

  const command::RunResult services =
      command::Exec(corvane, {"ctl", "stop", "--include=service,cvfs"}, 30s, log);
  log.Infof("Stop output: {}", services.CombinedOutput());
  if (!services.outcome) log.Warningf("Error stopping services: {}", services.outcome.error());

  // Looked up after the requests, which go through `corvanePath` and need no bundle, so a missing
  // one costs only the kill.
  ASSIGN_OR_RETURN(const processPaths paths, lookupProcessPaths(config));
  log.Infof("Killing (if failed to exit) {}", paths.appProcPath);
  // Only the app is killed here; the service and cvfs get nothing beyond the stop request above.
  process::KillAll({paths.appProcPath, process::MatchType::kPathContains}, log);
  return {};
}

Result<void> openAppDarwin(const fs::path& bin, const std::string& app_path,
                           base::Duration retry_delay, const Host& host) {
  // A copy, so this program's own environment stays as it is.
  std::vector<std::string> env = platform::Environment();
  env.insert(env.end(), {"CORVANE_RESTORE_UI=true", "CORVANE_START_UI=hideWindow",
                         "CORVANE_OPEN_FROM=updater"});
  // Holds the latest error. Its initial success is not what the end returns, because at least one
  // attempt is made and each failure overwrites it.
  Result<void> opened;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    const command::RunResult run = command::ExecWithEnv(bin, {app_path}, env, 60s, host.log);
    if (run.outcome) return {};
    opened = Fail("Open error: {}; {}", run.outcome.error(), run.CombinedOutput());
    host.log.Errorf("Open error (trying again in {}): {}", base::FormatDuration(retry_delay),
                    opened.error());
    host.clock.Sleep(retry_delay);
  }
  return opened;
}

Result<void> OpenAppDarwin(const std::string& app_path, const Host& host) {
  return openAppDarwin(host.settings.system_bin_dir / "open", app_path, 1s, host);
}

Result<void> checkProcess(const std::string& match, base::Duration wait, base::Duration delay,
                          const Host& host) {
  const Result<process::ProcessList> found = process::FindProcesses(
      {match, process::MatchType::kPathContains}, wait, delay, host.clock, host.log);
  if (!found) return Fail("Error checking on process ({}): {}", match, found.error());
  // An empty list is a successful search, but here it means that the process did not come up.
  if (found->empty()) return Fail("No process found for {}", match);
  return {};
}

Result<void> start(const Config& config, base::Duration wait, base::Duration delay,
                   const Host& host) {
  ASSIGN_OR_RETURN(const processPaths paths, lookupProcessPaths(config));
  // A failed open does not end the function: the processes may be running all the same, and the
  // checks below decide the result.
  if (const Result<void> opened = OpenAppDarwin(paths.appPath, host); !opened) {
    host.log.Warningf("Error opening app: {}", opened.error());
  }
  host.log.Debugf("Checking processes: {}", Dump(paths));
  // The braces evaluate all three in order, so one missing process does not hide the others, and
  // the errors come back together. Each check is given its own `wait`, 10 seconds from AfterApply.
  return util::CombineErrors({checkProcess(paths.serviceProcPath, wait, delay, host),
                              checkProcess(paths.cvfsProcPath, wait, delay, host),
                              checkProcess(paths.appProcPath, wait, delay, host)});
}

}  // namespace

// Stopping comes first, or `open` might just bring the old app to the front. A failed stop does
// not prevent the start. The bundle's path comes from the executable recorded in Host at the
// start, so it still names the place where the new bundle now is.
Result<void> Context::AfterApply(const updater::Update& /*update*/) {
  if (const Result<void> stopped = stop(config_, log_); !stopped) {
    log_.Warningf("Error trying to stop: {}", stopped.error());
  }
  if (const Result<void> started = start(config_, 10s, 1s, host_); !started) {
    log_.Warningf("Error trying to start the app: {}", started.error());
  }
  return {};
}

}  // namespace corvane
