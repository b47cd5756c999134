#pragma once

#include <functional>
#include <string>

#include "base/duration.h"

namespace util {

// A variable of the process's environment, or `fallback` when it is unset, empty or not a text that
// base::ParseDuration or base::ParseBool reads.
base::Duration EnvDuration(const char* name, base::Duration fallback);
bool EnvBool(const char* name, bool fallback);

// The same over any lookup, which gives an empty text for an unset variable.
using envFn = std::function<std::string(const char* name)>;
base::Duration envDuration(const envFn& lookup, const char* name, base::Duration fallback);
bool envBool(const envFn& lookup, const char* name, bool fallback);

}  // namespace util
