#include "platform/http_transfer.h"

#include <algorithm>
#include <utility>

#include "base/scope_guard.h"
#include "base/text.h"
#include "platform/environment.h"

namespace platform::http {
namespace {

constexpr long kMaxRedirects = 10;
constexpr int kPollMilliseconds = 250;  // How closely our own deadlines are kept.

long Milliseconds(base::Duration limit) {
  return std::chrono::ceil<std::chrono::milliseconds>(std::max(limit, base::Duration::zero()))
      .count();
}

bool EnvironmentNamesAProxy() {
  constexpr std::array kNames = {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy",
                                 "ALL_PROXY"};
  return std::ranges::any_of(kNames, [](const char* name) { return !GetEnv(name).empty(); });
}

}  // namespace

Transfer::Transfer(Client client, Request request)
    : client_(std::move(client)),
      request_(std::move(request)),
      headers_(nullptr, curl_slist_free_all),
      multi_(curl_multi_init(), curl_multi_cleanup),
      easy_(curl_easy_init(), curl_easy_cleanup) {}

Transfer::~Transfer() { curl_multi_remove_handle(multi_.get(), easy_.get()); }

Result<void> Transfer::ReceiveHead() {
  RETURN_IF_ERROR(Configure());
  const CURLMcode added = curl_multi_add_handle(multi_.get(), easy_.get());
  if (added != CURLM_OK) return Failure(curl_multi_strerror(added));
  return Run();
}

Result<uint64_t> Transfer::ReceiveBody(base::Writer& sink, uint64_t max_size) {
  if (!std::exchange(paused_, false)) return 0;
  sink_ = &sink;
  max_body_size_ = max_size;
  const base::ScopeGuard forget_sink([&] { sink_ = nullptr; });
  const CURLcode resumed = curl_easy_pause(easy_.get(), CURLPAUSE_CONT);
  if (resumed != CURLE_OK) return Failure(resumed);
  RETURN_IF_ERROR(Run());
  return body_size_;
}

int Transfer::code() const {
  long code = 0;
  curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &code);
  return static_cast<int>(code);
}

// A refused option fails the request: it may be one that security rests on.
void Transfer::Set(CURLoption option, auto value) {
  if (refused_option_ == CURLE_OK) refused_option_ = curl_easy_setopt(easy_.get(), option, value);
}

Result<void> Transfer::Configure() {
  if (!multi_ || !easy_) return Failure(CURLE_OUT_OF_MEMORY);
  for (const std::string& header : request_.headers) {
    curl_slist* const head = curl_slist_append(headers_.get(), header.c_str());
    if (head == nullptr) return Failure(CURLE_OUT_OF_MEMORY);
    if (!headers_) headers_.reset(head);
  }

  Set(CURLOPT_URL, request_.url.c_str());
  Set(CURLOPT_HTTPHEADER, headers_.get());
  if (request_.body) {
    Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body->size()));
    Set(CURLOPT_POSTFIELDS, request_.body->data());
  }
  Set(CURLOPT_ACCEPT_ENCODING, "gzip");
  Set(CURLOPT_FOLLOWLOCATION, 1L);
  Set(CURLOPT_MAXREDIRS, kMaxRedirects);
  Set(CURLOPT_TIMEOUT_MS, Milliseconds(client_.timeout));
  Set(CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(client_.connect_timeout));
  // Notices a peer that has vanished, even where no limit is set.
  Set(CURLOPT_TCP_KEEPALIVE, 1L);
  ConfigureTrust();

  Set(CURLOPT_NOSIGNAL, 1L);
  Set(CURLOPT_ERRORBUFFER, error_text_.data());
  Set(CURLOPT_HEADERFUNCTION, &OnHeader);
  Set(CURLOPT_HEADERDATA, this);
  Set(CURLOPT_WRITEFUNCTION, &OnBody);
  Set(CURLOPT_WRITEDATA, this);
  if (client_.handshake_timeout > base::Duration::zero()) {
    Set(CURLOPT_SSL_CTX_FUNCTION, &OnHandshakeStart);
    Set(CURLOPT_SSL_CTX_DATA, this);
    Set(CURLOPT_PREREQFUNCTION, &OnConnected);
    Set(CURLOPT_PREREQDATA, this);
  }
  if (refused_option_ != CURLE_OK) return Failure(refused_option_);
  return {};
}

void Transfer::ConfigureTrust() {
  // A redirect to plain HTTP would be a way around pinned roots.
  const char* const protocols = client_.pinned_roots ? "https" : "http,https";
  Set(CURLOPT_PROTOCOLS_STR, protocols);
  Set(CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  if (!client_.pinned_roots) return;

  std::string pem = *client_.pinned_roots;
  curl_blob roots{.data = pem.data(), .len = pem.size(), .flags = CURL_BLOB_COPY};
  Set(CURLOPT_CAINFO_BLOB, &roots);
  // libcurl would go on trusting the file and the directory that it was built with.
  Set(CURLOPT_CAINFO, nullptr);
  Set(CURLOPT_CAPATH, nullptr);
  Set(CURLOPT_PROXY, "");
  Set(CURLOPT_HTTP_VERSION, long{CURL_HTTP_VERSION_1_1});
}

Result<void> Transfer::Run() {
  // A pause is the caller's time, not the server's.
  span_start_ = std::chrono::steady_clock::now();
  span_received_ = received_;
  while (true) {
    int count = 0;
    CURLMcode code = curl_multi_perform(multi_.get(), &count);
    if (code != CURLM_OK) return Failure(curl_multi_strerror(code));
    if (const CURLMsg* end = curl_multi_info_read(multi_.get(), &count)) {
      if (end->data.result != CURLE_OK) return Failure(end->data.result);
      // Success here would drop the bytes that were held back.
      if (paused_) return Failure(CURLE_PARTIAL_FILE);
      return {};
    }
    if (paused_) return {};
    RETURN_IF_ERROR(CheckDeadlines());
    code = curl_multi_poll(multi_.get(), nullptr, 0, kPollMilliseconds, nullptr);
    if (code != CURLM_OK) return Failure(curl_multi_strerror(code));
  }
}

Result<void> Transfer::CheckDeadlines() {
  const auto now = std::chrono::steady_clock::now();
  if (handshake_deadline_ && now > *handshake_deadline_) return Failure("TLS handshake timeout");

  Progress progress;
  curl_easy_getinfo(easy_.get(), CURLINFO_HEADER_SIZE, &progress.head);
  curl_easy_getinfo(easy_.get(), CURLINFO_SIZE_DOWNLOAD_T, &progress.body);
  const Progress last = std::exchange(progress_, progress);
  // A count that went down has begun anew, for the next answer of a redirect.
  const auto growth = [](auto count, auto before) {
    return static_cast<uint64_t>(count < before ? count : count - before);
  };
  received_ += growth(progress.head, last.head) + growth(progress.body, last.body);

  // Not libcurl's low-speed limit, which takes a speed of the last few seconds and so lets a
  // trickle of short bursts go on for ever.
  const base::Duration span = client_.low_speed_time;
  if (span <= base::Duration::zero() || now - span_start_ < span) return {};
  const uint64_t least = kLowSpeedLimit * static_cast<uint64_t>(Milliseconds(span)) / 1000;
  if (received_ - span_received_ < least) {
    return Failure(fmt::format("less than {} bytes a second on average for {}", kLowSpeedLimit,
                               base::FormatDuration(span)));
  }
  span_start_ = now;
  span_received_ = received_;
  return {};
}

Result<void> Transfer::Deliver(base::ByteView bytes) {
  body_size_ += bytes.size();
  if (body_size_ > max_body_size_) return Fail("body of more than {} bytes", max_body_size_);
  return sink_->Write(bytes);
}

std::unexpected<Error> Transfer::Failure(std::string_view reason) const {
  if (sink_failure_) return Fail(*sink_failure_);
  return Fail("{} {}: {}", request_.body ? "POST" : "GET", base::Quote(request_.url), reason);
}

std::unexpected<Error> Transfer::Failure(CURLcode code) const {
  // libcurl's own words quote a proxy setting that it cannot parse, or what it mistook for the host
  // in it. A password cannot be picked out of those, so only the code's fixed text is given.
  if (!client_.pinned_roots && EnvironmentNamesAProxy()) {
    return Failure(fmt::format("{} (the environment names a proxy)", curl_easy_strerror(code)));
  }
  return Failure(error_text_[0] != '\0' ? error_text_.data() : curl_easy_strerror(code));
}

size_t Transfer::OnHeader(char* data, size_t /*one*/, size_t size, void* self) {
  // Each answer on the way has a status line; the last one stays.
  if (const std::string_view line(data, size); line.starts_with("HTTP/")) {
    static_cast<Transfer*>(self)->status_ = base::TrimSpace(line.substr(line.find(' ') + 1));
  }
  return size;
}

size_t Transfer::OnBody(char* data, size_t /*one*/, size_t size, void* self) {
  Transfer& transfer = *static_cast<Transfer*>(self);
  if (size == 0) return 0;
  if (transfer.sink_ == nullptr) {
    transfer.paused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  if (const Result<void> written = transfer.Deliver(base::AsBytes({data, size})); !written) {
    transfer.sink_failure_ = written.error();
    return 0;
  }
  return size;
}

CURLcode Transfer::OnHandshakeStart(CURL* /*easy*/, void* /*tls_context*/, void* self) {
  Transfer& transfer = *static_cast<Transfer*>(self);
  transfer.handshake_deadline_ =
      std::chrono::steady_clock::now() + transfer.client_.handshake_timeout;
  return CURLE_OK;
}

int Transfer::OnConnected(void* self, char* /*ip*/, char* /*local_ip*/, int /*port*/,
                          int /*local_port*/) {
  static_cast<Transfer*>(self)->handshake_deadline_.reset();
  return CURL_PREREQFUNC_OK;
}

}  // namespace platform::http
