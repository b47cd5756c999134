#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/duration.h"
#include "base/error.h"
#include "base/stream.h"

namespace platform::http {

inline constexpr int kOk = 200;
inline constexpr int kNotModified = 304;

struct Request {
  std::string url;
  std::vector<std::string> headers;  // Each as "Name: value".
  std::optional<std::string> body;   // Makes it a POST instead of a GET.
};

// How to reach servers. Every client accepts gzip and follows at most ten redirects.
struct Client {
  // With these PEM certificates the client trusts them and nothing else, speaks only HTTPS and
  // HTTP/1.1, and connects directly. Without, it speaks HTTP and HTTPS, trusts the system's roots
  // and uses the proxies that the environment names. No failure quotes those settings.
  std::optional<std::string> pinned_roots;

  // Limits, of which zero or less is none.
  base::Duration timeout{};            // The whole exchange, the body included.
  base::Duration connect_timeout{};    // Making one connection, the handshake included.
  base::Duration handshake_timeout{};  // One TLS handshake.
  base::Duration low_speed_time{};     // Each span over which kLowSpeedLimit must be averaged.
};

// Bytes a second. Less, on average over a span of a client's low_speed_time, ends a transfer; so
// does silence.
inline constexpr uint64_t kLowSpeedLimit = 1024;

class Transfer;

// An answer whose body is still to be received. Destroying it closes the connection.
class Response {
 public:
  explicit Response(std::unique_ptr<Transfer> transfer);
  Response(Response&& other) noexcept;
  ~Response();

  int code() const;
  // The code and the server's reason phrase, as in "404 Not Found".
  const std::string& status() const;

  // Streams the body into `sink` and returns its size. The first failure ends the transfer: of the
  // connection, of `sink`, or a body beyond `max_size`. There is nothing left for a second call.
  [[nodiscard]] Result<uint64_t> WriteBodyTo(base::Writer& sink, uint64_t max_size = UINT64_MAX);

 private:
  std::unique_ptr<Transfer> transfer_;
};

// Sends `request` on a connection of its own and waits for the head of the final answer, whatever
// its status.
[[nodiscard]] Result<Response> Send(const Client& client, const Request& request);

// Whether `pem` holds at least one X.509 certificate.
bool HoldsCertificate(std::string_view pem);

}  // namespace platform::http
