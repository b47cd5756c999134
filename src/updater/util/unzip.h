#pragma once

#include <filesystem>
#include <functional>

#include "base/error.h"
#include "base/log.h"

namespace util {

// Extracts the archive `source` into `destination`, and never writes outside it: an entry whose
// name climbs out, or leads through a symbolic link, is a failure. Links are created as stored.
// After a success all is on stable storage. What was extracted before a failure stays.
[[nodiscard]] Result<void> Unzip(const std::filesystem::path& source,
                                 const std::filesystem::path& destination, base::Log& log);

// The directory that the next two extract `source` into. They remove what is there first.
std::filesystem::path ExtractionDir(const std::filesystem::path& source);

// Extracts `source` and returns its ExtractionDir, which the caller removes, also after a failure.
[[nodiscard]] Result<std::filesystem::path> UnzipPath(const std::filesystem::path& source,
                                                      base::Log& log);

using ContentCheck = std::function<Result<void>(const std::filesystem::path& content,
                                                const std::filesystem::path& destination)>;

// Puts what the archive `source` holds at `path` in the place of `destination`, with MoveFile, once
// all is extracted and `check` has accepted it. The move too is on stable storage before the old
// content is given up. Leaves no ExtractionDir behind.
[[nodiscard]] Result<void> UnzipOver(const std::filesystem::path& source,
                                     const std::filesystem::path& path,
                                     const std::filesystem::path& destination,
                                     const ContentCheck& check,
                                     const std::filesystem::path& tmp_dir, base::Log& log);

}  // namespace util
