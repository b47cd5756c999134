/*
 * Takes the program from its arguments to its exit status. `Main` resets the inherited state and
 * parses the flags, `run` sets up the log and the path to corvane, and `RunCommand` starts the
 * service or one of the commands in a table. Answers go to standard output and the log goes
 * elsewhere, so a caller can read the answer by itself. Errors are returned up to `run`, which
 * logs them and picks the status.
 */
#include "updater/service/run.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "base/system_error.h"
#include "platform/inherited_state.h"
#include "updater/corvane/updater_context.h"
#include "updater/service/flags.h"
#include "updater/service/logger.h"
#include "updater/service/service.h"

namespace service {
namespace {

using corvane::UpdaterMode;
using updater::Context;
using updater::Updater;

constexpr int kSucceeded = 0;
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

Result<void> PrintLine(const auto& value) {
  const std::string line = fmt::format("{}\n", value);
  // Flushed at once, so that a failed write becomes the command's error instead of going unnoticed
  // at exit.
  if (std::fputs(line.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    return base::FailErrno("write", "standard output");
  }
  return {};
}

Result<void> UpdateCheck(Updater& engine, Context& context) {
  return engine.Update(context).result;
}

Result<void> NeedUpdate(Updater& engine, Context& context) {
  ASSIGN_OR_RETURN(const bool needed, engine.NeedUpdate(context));
  // The answer is in the output alone: the status is 0 for false as well as for true.
  return PrintLine(needed);
}

Result<void> DownloadLatest(Updater& engine, Context& context) {
  ASSIGN_OR_RETURN(const updater::Download download, engine.CheckAndDownload(context));
  // Says whether there is an update, not whether it was downloaded just now, so a repeated call
  // prints true again.
  return PrintLine(download.updateAvailable);
}

Result<void> ApplyDownloaded(Updater& engine, Context& context) {
  RETURN_IF_ERROR(engine.ApplyDownloaded(context));
  // Reached only on success. A failure prints nothing here and shows in the log and the status.
  return PrintLine(true);
}

struct OneShot {
  std::string_view word;
  UpdaterMode mode;
  Result<void> (*run)(Updater&, Context&);
};

// A new command needs a row here and a line in the usage text, which is kept separately.
constexpr std::array kOneShots = {
    OneShot{"check", UpdaterMode::Check, UpdateCheck},
    OneShot{"need-update", UpdaterMode::Check, NeedUpdate},
    OneShot{"download-latest", UpdaterMode::CheckPassive, DownloadLatest},
    OneShot{"apply-downloaded", UpdaterMode::Check, ApplyDownloaded},
};

// Beside our own executable; empty if that is not known.
std::string DefaultPathToCorvane(const corvane::Host& host) {
  if (!host.executable) {
    host.log.Warningf("Error determining our executable path: {}", host.executable.error());
    return "";
  }
  std::string path = host.executable->parent_path() / "corvane";
  host.log.Debugf("Using default path to corvane: {}", path);
  return path;
}

// Runs the service. Returns only if it cannot start.
void serviceFromFlags(const Flags& flags, const corvane::Host& host) {
  host.log.Infof("Updater {}", corvane::kUpdaterVersion);
  // Has to outlive the service, which works with its updater and context.
  corvane::UpdaterContext wired(host, flags.appName, flags.pathToCorvane, UpdaterMode::Service);
  Service(wired.updater(), wired.context(), host.log, flags.appName).Run();
}

// The supervisor relies on status 0 when the lock is held, and for an unknown command.
Result<void> RunCommand(const Flags& flags, const corvane::Host& host) {
  if (flags.command.empty() || flags.command == "service") {
    serviceFromFlags(flags, host);
    return {};
  }
  const auto* one_shot = std::ranges::find(kOneShots, flags.command, &OneShot::word);
  if (one_shot == kOneShots.end()) {
    host.log.Errorf("Unknown command: {}", flags.command);
    return {};
  }
  corvane::UpdaterContext wired(host, flags.appName, flags.pathToCorvane, one_shot->mode);
  return one_shot->run(wired.updater(), wired.context());
}

int run(Flags flags, const corvane::BuildSettings& settings) {
  // Comes before the log is set up, so that the version is all that is printed.
  if (flags.version) return PrintLine(corvane::kUpdaterVersion) ? kSucceeded : kFailed;

  Logger log;
  if (flags.logToFile) {
    // Not fatal: if the file cannot be opened, the log stays on standard error.
    if (const Result<void> switched = log.setLogToFile("corvane.updater.log"); !switched) {
      log.Errorf("Error setting logging to file: {}", switched.error());
    }
  }
  const corvane::Host host{.settings = settings, .log = log};
  if (flags.pathToCorvane.empty()) flags.pathToCorvane = DefaultPathToCorvane(host);
  // Only a warning; the command still runs with an empty path.
  if (flags.pathToCorvane.empty()) log.Warning("Missing -path-to-corvane");

  if (const Result<void> done = RunCommand(flags, host); !done) {
    log.Error(done.error());
    return kFailed;
  }
  return kSucceeded;
}

}  // namespace

int Main(std::span<const std::string> args, const corvane::BuildSettings& settings) {
  // No log exists yet, so a failure here shows only as status 1.
  if (!platform::ResetInheritedState()) return kFailed;
  const std::optional<Flags> flags = loadFlags(args);
  // A request for help gives no flags either, so it too ends with status 2.
  return flags ? run(*flags, settings) : kBadUsage;
}

}  // namespace service
