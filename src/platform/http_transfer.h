#pragma once

#include <curl/curl.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/stream.h"
#include "platform/http.h"

namespace platform::http {

// One exchange as libcurl runs it, on the calling thread. It pauses at the first byte of the body,
// so that the caller can see the status before it chooses where the body goes.
class Transfer {
 public:
  Transfer(Client client, Request request);
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer();

  [[nodiscard]] Result<void> ReceiveHead();
  [[nodiscard]] Result<uint64_t> ReceiveBody(base::Writer& sink, uint64_t max_size);

  int code() const;
  const std::string& status() const { return status_; }

 private:
  // The bytes received so far as libcurl counts them, before any decompression.
  struct Progress {
    long head = 0;
    curl_off_t body = 0;
  };

  Result<void> Configure();
  void ConfigureTrust();
  void Set(CURLoption option, auto value);

  // Drives libcurl until the transfer pauses, ends or fails.
  Result<void> Run();
  Result<void> CheckDeadlines();
  Result<void> Deliver(base::ByteView bytes);
  std::unexpected<Error> Failure(std::string_view reason) const;
  std::unexpected<Error> Failure(CURLcode code) const;

  static size_t OnHeader(char* data, size_t one, size_t size, void* self);
  static size_t OnBody(char* data, size_t one, size_t size, void* self);
  static CURLcode OnHandshakeStart(CURL* easy, void* tls_context, void* self);
  static int OnConnected(void* self, char* ip, char* local_ip, int port, int local_port);

  // libcurl keeps pointers into these four, so they are declared before its handles.
  const Client client_;
  const Request request_;
  std::array<char, CURL_ERROR_SIZE> error_text_{};
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers_;
  std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi_;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy_;

  CURLcode refused_option_ = CURLE_OK;
  std::optional<std::chrono::steady_clock::time_point> handshake_deadline_;
  Progress progress_;
  uint64_t received_ = 0;  // Of all the answers, the redirects' too.
  // Where the span of the low-speed limit began.
  std::chrono::steady_clock::time_point span_start_;
  uint64_t span_received_ = 0;
  std::string status_;
  base::Writer* sink_ = nullptr;  // Only during ReceiveBody.
  uint64_t body_size_ = 0;
  uint64_t max_body_size_ = 0;
  bool paused_ = false;
  std::optional<Error> sink_failure_;
};

}  // namespace platform::http
