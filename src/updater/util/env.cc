/*
 * Reads settings from the environment: the capitalised functions pass platform::GetEnv to the
 * lower-case ones, which work with any lookup.
 */
#include "updater/util/env.h"

#include "base/text.h"
#include "platform/environment.h"

namespace util {

base::Duration EnvDuration(const char* name, base::Duration fallback) {
  return envDuration(platform::GetEnv, name, fallback);
}

bool EnvBool(const char* name, bool fallback) { return envBool(platform::GetEnv, name, fallback); }

// An unset variable needs no branch of its own: its empty text fails to parse, and value_or
// supplies the fallback.
base::Duration envDuration(const envFn& lookup, const char* name, base::Duration fallback) {
  return base::ParseDuration(lookup(name)).value_or(fallback);
}

bool envBool(const envFn& lookup, const char* name, bool fallback) {
  return base::ParseBool(lookup(name)).value_or(fallback);
}

}  // namespace util
