#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/error.h"
#include "base/log.h"
#include "platform/environment.h"
#include "updater/fernlock/verify.h"

namespace corvane {

// Of this program, not of the product.
inline constexpr std::string_view kUpdaterVersion = "0.3.6";

// What is fixed when the program is built. Nothing at run time can change it.
struct BuildSettings {
  std::string api_host;  // A host, or host:port.
  std::string api_ca;    // In PEM form: the one certificate that the API's must chain to.
  updater::fernlock::KidSet validCodeSigningKIDs;
  std::string source_name;           // The API's name in the log.
  std::string fallback_description;  // For the prompt, when a release has no notes.
  std::filesystem::path system_bin_dir;
  // The one bundle that the product's command-line program can install with more rights.
  std::filesystem::path privileged_bundle = "/Applications/Corvane.app";
};

// What a run takes from its surroundings. It must outlive all that it is given to.
struct Host {
  const BuildSettings& settings;
  base::Log& log;
  base::Clock& clock = base::SystemClock();
  // Looked up once, at the start: an update moves the running executable out of the bundle.
  Result<std::filesystem::path> executable = platform::ExecutablePath();
  // For each request to the update API, its body included.
  base::Duration api_timeout = std::chrono::seconds(60);
};

}  // namespace corvane
