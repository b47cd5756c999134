#pragma once

#include <string>

#include "redirector/error.h"

namespace redirector::utils {

// The path that was given to exec for this process. It may be relative and hold symbolic links.
[[nodiscard]] Result<std::string> ExecPath();

}  // namespace redirector::utils
