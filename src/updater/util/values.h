#pragma once

#include <initializer_list>
#include <string>

#include "base/error.h"

// Small conversions of values for messages and requests.
namespace util {

// Success if all succeeded, the failure itself if there is one, and else one that lists them all.
[[nodiscard]] Result<void> CombineErrors(std::initializer_list<Result<void>> results);

// The MAJOR.MINOR.PATCH of a Semantic Versioning 2.0.0 text. Any other text is returned as it is.
std::string Semver(const std::string& version);

inline std::string URLValueForBool(bool value) { return value ? "1" : "0"; }

}  // namespace util
