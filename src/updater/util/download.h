#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "base/duration.h"
#include "base/error.h"
#include "base/log.h"
#include "platform/http.h"

namespace util {

struct DownloadURLOptions {
  std::string Digest;          // The expected SHA-256, in lowercase hexadecimal.
  bool RequireDigest = false;  // Whether to check it.
  bool UseETag = false;        // Whether to ask if a file already at the destination is current.
  base::Duration Timeout{};    // For the whole request; zero or less is none.
  // Each span over which the transfer must average the low-speed limit of 1 KiB a second.
  base::Duration LowSpeedTime = std::chrono::minutes(2);
  base::Log& Log;
};

// Fetches an http, https or file URL into `destination`. What comes over the network is first
// written to `destination` + ".download", and takes its name only when it is complete and its
// digest is right; after a failure it stays there until the next attempt.
[[nodiscard]] Result<void> DownloadURL(const std::string& url,
                                       const std::filesystem::path& destination,
                                       const DownloadURLOptions& options);

// The same, and tells whether the server let the copy at `destination` stand.
[[nodiscard]] Result<bool> downloadURL(const std::string& url,
                                       const std::filesystem::path& destination,
                                       const DownloadURLOptions& options);

// Streams the body into `save_path`, which must not exist.
[[nodiscard]] Result<void> SaveHTTPResponse(platform::http::Response& response,
                                            const std::filesystem::path& save_path, mode_t mode,
                                            base::Log& log);

// Receives what is left of the body, unless that is long, so that the server sees an orderly end.
// Ignores failures.
void DiscardAndCloseBody(platform::http::Response response);

}  // namespace util
