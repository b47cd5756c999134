/*
 * Fetches a URL into a destination file. A file URL is copied directly; otherwise one request is
 * sent, conditional if a copy is already there, and its body goes through a ".download" file that
 * is checked before it is moved into place. SaveChecked removes an old part before
 * SaveHTTPResponse creates the new one, which refuses a path that exists. Whatever the outcome,
 * the rest of the response is drained at the end.
 */
#include "updater/util/download.h"

#include <unistd.h>

#include <chrono>
#include <optional>

#include "base/open_file.h"
#include "base/scope_guard.h"
#include "base/system_error.h"
#include "platform/url.h"
#include "updater/util/digest.h"
#include "updater/util/file.h"
#include "updater/util/move.h"

namespace util {

namespace fs = std::filesystem;
namespace http = platform::http;

namespace {

constexpr std::chrono::seconds kConnectTimeout{30};
constexpr std::chrono::seconds kHandshakeTimeout{10};
// 1,048,576 bytes, the limit that DiscardAndCloseBody sets on what it receives.
constexpr uint64_t kMostToDiscard = uint64_t{1} << 20;

class Discard final : public base::Writer {
 public:
  Result<void> Write(base::ByteView /*bytes*/) override { return {}; }
};

Result<platform::Url> parseURL(const std::string& url) {
  if (url.empty()) return Fail("No URL");
  return platform::Url::Parse(url);
}

// Without RequireDigest, options.Digest is ignored even if it is set. With it, an empty digest is
// a failure.
Result<void> CheckDigestIfRequired(const fs::path& path, const DownloadURLOptions& options) {
  if (!options.RequireDigest) return {};
  return CheckDigest(options.Digest, path, options.Log);
}

// The digest is taken of the copy and not of the source, so it also covers what the copying wrote.
Result<void> downloadLocal(const fs::path& local_path, const fs::path& destination,
                           const DownloadURLOptions& options) {
  RETURN_IF_ERROR(CopyFile(local_path, destination, options.Log));
  return CheckDigestIfRequired(destination, options);
}

// Gives the MD5 of the present copy, or nothing if the request is to be unconditional. A failure
// here is only logged, as it costs no more than a full download.
std::optional<std::string> Validator(const fs::path& destination,
                                     const DownloadURLOptions& options) {
  if (!options.UseETag || !FileExists(destination).value_or(false)) return std::nullopt;
  const Result<std::string> etag = ComputeEtag(destination);
  if (etag) return *etag;
  options.Log.Warningf("Error computing etag: {}", etag.error());
  return std::nullopt;
}

// The order matters: the move comes last, so that a broken transfer or a wrong digest leaves
// `destination` as it was.
Result<void> SaveChecked(http::Response& response, const fs::path& destination,
                         const DownloadURLOptions& options) {
  const fs::path save_path = fmt::format("{}.download", destination.native());
  if (FileExists(save_path).value_or(false)) {
    options.Log.Infof("Removing existing partial download: {}", save_path.native());
    // The part must go, because SaveHTTPResponse opens it with O_EXCL. unlink does not remove a
    // directory, so one in this place ends the download instead of being emptied.
    if (::unlink(save_path.c_str()) != 0) {
      return Fail("Error removing existing partial download: {}",
                  base::FailErrno("remove", save_path.native()).error());
    }
  }
  RETURN_IF_ERROR(MakeParentDirs(save_path, 0700, options.Log));
  RETURN_IF_ERROR(SaveHTTPResponse(response, save_path, 0600, options.Log));
  RETURN_IF_ERROR(CheckDigestIfRequired(save_path, options));
  return MoveFile(save_path, destination, /*tmp_dir=*/{}, options.Log);
}

}  // namespace

Result<void> DownloadURL(const std::string& url, const fs::path& destination,
                         const DownloadURLOptions& options) {
  RETURN_IF_ERROR(downloadURL(url, destination, options));
  return {};
}

Result<bool> downloadURL(const std::string& url, const fs::path& destination,
                         const DownloadURLOptions& options) {
  ASSIGN_OR_RETURN(const platform::Url parsed, parseURL(url));
  if (parsed.scheme == "file") {
    RETURN_IF_ERROR(downloadLocal(parsed.path, destination, options));
    return false;
  }

  http::Request request{.url = parsed.text};
  // For a copy holding "abc" this is 900150983cd24fb0d6963f7d28e17f72, sent as If-None-Match.
  const std::optional<std::string> etag = Validator(destination, options);
  if (etag) {
    options.Log.Infof("Using etag: {}", *etag);
    request.headers.push_back("If-None-Match: " + *etag);
  }
  const http::Client client{.timeout = options.Timeout,
                            .connect_timeout = kConnectTimeout,
                            .handshake_timeout = kHandshakeTimeout,
                            .low_speed_time = options.LowSpeedTime};
  options.Log.Infof("Request {}", parsed.text);
  ASSIGN_OR_RETURN(http::Response response, http::Send(client, request));
  // Runs on each return from here on, and before `response` is destroyed, since it is declared
  // after it.
  const base::ScopeGuard drain([&] { DiscardAndCloseBody(std::move(response)); });

  // A 304 counts only as the answer to a conditional request. Without an etag there is no copy to
  // fall back on, and it ends as an error below.
  if (response.code() == http::kNotModified && etag) {
    options.Log.Infof("Using cached file: {}", destination.native());
    // A matching etag shows only that the server has the same MD5, so the copy must still pass the
    // SHA-256 check.
    RETURN_IF_ERROR(CheckDigestIfRequired(destination, options));
    return true;
  }
  if (response.code() != http::kOk) return Fail("Responded with {}", response.status());
  RETURN_IF_ERROR(SaveChecked(response, destination, options));
  return false;
}

Result<void> SaveHTTPResponse(http::Response& response, const fs::path& save_path, mode_t mode,
                              base::Log& log) {
  // O_EXCL makes the open fail if anything has the name, a symbolic link included, so the body
  // never goes into a file that was there before.
  ASSIGN_OR_RETURN(base::OpenFile file,
                   base::OpenFile::Open(save_path, O_WRONLY | O_CREAT | O_EXCL, mode));
  log.Infof("Downloading to {}", save_path.native());
  ASSIGN_OR_RETURN(const uint64_t size, response.WriteBodyTo(file));
  log.Infof("Downloaded {} bytes", size);
  // A write error may show only on closing, so the result of Close decides whether the download
  // succeeded.
  return file.Close();
}

// Takes the response by value, so that it ends with this call.
void DiscardAndCloseBody(http::Response response) {
  Discard nowhere;
  (void)response.WriteBodyTo(nowhere, kMostToDiscard);
}

}  // namespace util
