#pragma once

#include "updater/corvane/host.h"

namespace service {

// The settings that this program was built with. CMake writes the definition.
corvane::BuildSettings ThisBuild();

}  // namespace service
