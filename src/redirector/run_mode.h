#pragma once

#include <array>
#include <string_view>

namespace redirector {

inline constexpr const char* kRunModeVariable = "CORVANE_RUN_MODE";

// Which installation of the product is served. Each has its own mount points.
struct RunMode {
  std::string_view setting;          // The value of kRunModeVariable; empty for the default mode.
  std::string_view runmodeStr;       // The name, as in /corvane.
  std::string_view runmodeStrFancy;  // The capitalised name, as in /Volumes/Corvane.
};

// The mode that a value of kRunModeVariable selects. Its texts are all constants.
constexpr RunMode RunModeFor(std::string_view setting) {
  constexpr std::array kModes = {RunMode{"devel", "corvane.devel", "CorvaneDevel"},
                                 RunMode{"staging", "corvane.staging", "CorvaneStaging"}};
  for (const RunMode& mode : kModes) {
    if (mode.setting == setting) return mode;
  }
  return {"", "corvane", "Corvane"};
}

}  // namespace redirector
