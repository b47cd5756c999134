#include "updater/corvane/api.h"

namespace corvane {

Endpoints defaultEndpoints(const std::string& api_host) {
  const std::string root = fmt::format("https://{}/_/api/1.0/pkg/", api_host);
  return {.update = root + "update.json",
          .action = root + "act.json",
          .success = root + "success.json",
          .err = root + "error.json"};
}

Result<platform::http::Client> httpClientWithCert(const std::string& cert, base::Duration timeout) {
  if (!platform::http::HoldsCertificate(cert)) return Fail("Unable to add cert");
  return platform::http::Client{.pinned_roots = cert, .timeout = timeout};
}

}  // namespace corvane
