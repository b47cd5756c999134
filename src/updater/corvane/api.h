#pragma once

#include <string>

#include "base/duration.h"
#include "base/error.h"
#include "platform/http.h"

// How the update API is reached.
namespace corvane {

struct Endpoints {
  std::string update;
  std::string action;
  std::string success;
  std::string err;
};

Endpoints defaultEndpoints(const std::string& api_host);

// A client that trusts the PEM certificate `cert` and nothing else, and uses no proxy.
[[nodiscard]] Result<platform::http::Client> httpClientWithCert(const std::string& cert,
                                                                base::Duration timeout);

}  // namespace corvane
