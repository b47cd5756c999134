#include "tests/support/development_server.h"

namespace test {

std::filesystem::path RealUpdater() { return UPDATER_PROGRAM; }

ReleaseServer DevelopmentServer() {
  const std::filesystem::path dir = DEVELOPMENT_DIR;
  // The DER form of an Ed25519 key ends in its seed.
  const std::string key = ReadFile(dir / "signer.der");
  return ReleaseServer({dir / "ca.pem", dir / "ca.key"}, Signer(key.substr(key.size() - 32)),
                       std::stoi(ReadFile(dir / "port")));
}

}  // namespace test
