#include "platform/http.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <utility>

#include "platform/http_transfer.h"

namespace platform::http {

Response::Response(std::unique_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}
Response::Response(Response&& other) noexcept = default;
Response::~Response() = default;

int Response::code() const { return transfer_->code(); }

const std::string& Response::status() const { return transfer_->status(); }

Result<uint64_t> Response::WriteBodyTo(base::Writer& sink, uint64_t max_size) {
  return transfer_->ReceiveBody(sink, max_size);
}

Result<Response> Send(const Client& client, const Request& request) {
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (initialised != CURLE_OK) return Fail("{}", curl_easy_strerror(initialised));

  auto transfer = std::make_unique<Transfer>(client, request);
  RETURN_IF_ERROR(transfer->ReceiveHead());
  return Response(std::move(transfer));
}

bool HoldsCertificate(std::string_view pem) {
  const std::unique_ptr<BIO, decltype(&BIO_free)> input(
      BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
  const std::unique_ptr<X509, decltype(&X509_free)> certificate(
      input ? PEM_read_bio_X509(input.get(), nullptr, nullptr, nullptr) : nullptr, X509_free);
  ERR_clear_error();
  return certificate != nullptr;
}

}  // namespace platform::http
