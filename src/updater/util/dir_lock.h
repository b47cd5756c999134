#pragma once

#include <filesystem>

#include "base/clock.h"
#include "base/duration.h"
#include "base/error.h"
#include "base/unique_fd.h"

namespace util {

// Waits for an advisory lock on `dir`, which lasts as long as the result does.
//
// Whoever may read a directory may also lock it, for as long as they like. So the wait ends after
// `patience`, with a failure that says that another process holds the lock.
[[nodiscard]] Result<base::UniqueFd> LockDir(const std::filesystem::path& dir,
                                             base::Duration patience, base::Clock& clock);

}  // namespace util
