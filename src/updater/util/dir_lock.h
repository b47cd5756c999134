#pragma once

#include <filesystem>

#include "base/clock.h"
#include "base/duration.h"
#include "base/unique_fd.h"

namespace util {

// Waits for an advisory lock on `dir`, which lasts as long as the result does.
//
// Whoever may read a directory may also lock it, and must not be able to stop updates that way. So
// after `patience`, and where no lock can be had, the result is empty and the caller goes on
// without.
[[nodiscard]] base::UniqueFd LockDir(const std::filesystem::path& dir, base::Duration patience,
                                     base::Clock& clock);

}  // namespace util
