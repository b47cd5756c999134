#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/certificate_authority.h"
#include "tests/support/loopback_server.h"
#include "tests/support/signer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"

namespace test {

inline constexpr const char* kUpdatePath = "/_/api/1.0/pkg/update.json";

struct Release {
  std::string version;
  std::filesystem::path archive;
  std::string digest;
  std::string signature;
};

// The vendor's side: the update API over TLS, and a download server. That one speaks plain HTTP,
// because downloads trust only the system's roots. Nothing is offered at first.
class ReleaseServer {
 public:
  // Port 0 is any free one.
  explicit ReleaseServer(CertificateAuthority ca = {}, Signer signer = {}, int port = 0);

  // A release with the right digest and signature.
  Release Sign(const std::string& version, const std::filesystem::path& archive) const;
  Release Pack(const std::string& version, const std::vector<ZipItem>& items);
  void Offer(const Release& release);

  // Each report so far: the name of its endpoint, a blank and its form.
  std::vector<std::string> Reports() const;

  const CertificateAuthority& ca() const { return ca_; }
  const Signer& signer() const { return signer_; }
  LoopbackServer& api() { return api_; }
  LoopbackServer& downloads() { return downloads_; }

 private:
  TempDir archives_;
  CertificateAuthority ca_;
  Signer signer_;
  LoopbackServer api_;
  LoopbackServer downloads_;
};

}  // namespace test
