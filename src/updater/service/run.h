#pragma once

#include <span>
#include <string>

#include "updater/corvane/host.h"

namespace service {

// The whole program. Takes the arguments after the program's name and returns the exit status.
[[nodiscard]] int Main(std::span<const std::string> args, const corvane::BuildSettings& settings);

}  // namespace service
