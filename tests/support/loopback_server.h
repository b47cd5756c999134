#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/duration.h"
#include "base/unique_fd.h"
#include "tests/support/certificate_authority.h"

namespace httplib {
class Server;
}

namespace test {

struct ReceivedRequest {
  std::string method;
  std::string path;
  std::string query;  // As it was sent.
  std::map<std::string, std::string> headers;
  std::string body;
};

struct Reply {
  int status = 200;
  std::string body;
  std::map<std::string, std::string> headers;
  std::filesystem::path file;  // Streamed in place of `body`.
  bool compress = false;       // With gzip.
  bool break_off = false;      // Closes the connection one byte before the end.
  bool stall = false;          // Falls silent there, until the client hangs up.
  base::Duration pace{};       // Waits this long before each byte.
};

// A real HTTP or HTTPS server on 127.0.0.1. A path without a reply gives 404. Any thread may call.
class LoopbackServer {
 public:
  // Speaks TLS if it has an identity. Port 0 is any free one.
  explicit LoopbackServer(const std::optional<Identity>& identity = std::nullopt, int port = 0);
  ~LoopbackServer();

  void Serve(const std::string& path, Reply reply);

  // "127.0.0.1:port".
  const std::string& host() const { return host_; }
  std::string Url(const std::string& path) const { return scheme_ + "://" + host_ + path; }
  std::vector<ReceivedRequest> requests() const;

 private:
  Reply Record(ReceivedRequest request);

  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  std::string host_;
  mutable std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::vector<ReceivedRequest> requests_;
  std::thread thread_;
};

// A port on 127.0.0.1 that takes connections and never says a word.
class SilentServer {
 public:
  SilentServer();

  // "127.0.0.1:port".
  const std::string& host() const { return host_; }

 private:
  base::UniqueFd listener_;
  std::string host_;
};

}  // namespace test
