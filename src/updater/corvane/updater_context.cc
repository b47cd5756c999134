/*
 * Builds the parts of a run in the order in which the class declares them, because the later ones
 * are constructed from config_ and source_.
 */
#include "updater/corvane/updater_context.h"

namespace corvane {

UpdaterContext::UpdaterContext(const Host& host, const std::string& app_name,
                               const std::filesystem::path& path_to_corvane, UpdaterMode mode)
    : config_(host, app_name, path_to_corvane, IgnoreSnooze(mode)),
      source_(host, config_),
      updater_(source_, config_, host.log, host.clock),
      context_(host, config_, IsCheck(mode)) {
  // source_ holds a reference to config_, so it sees what is loaded here although it was built
  // earlier.
  if (const Result<void> loaded = config_.load(); !loaded) {
    host.log.Warningf("Error loading config for context: {}", loaded.error());
  }
}

}  // namespace corvane
