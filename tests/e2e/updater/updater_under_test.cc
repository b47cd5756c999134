// The updater with another main: it takes its build settings from the environment, so that each
// test can have a server and keys of its own, and can be told to meet faults.

#include <fstream>

#include "platform/environment.h"
#include "tests/support/faults.h"
#include "updater/service/run.h"

int main(int argc, char** argv) {
  using platform::GetEnv;
  // A slow start: nothing happens until this pipe, if there is one, has been closed.
  std::ifstream(GetEnv("TEST_START_PIPE")).get();
  const test::ScopedFaults faults({.renames = GetEnv("TEST_RENAME_FAULTS"),
                                   .no_exchange = !GetEnv("TEST_NO_EXCHANGE").empty()});
  return service::Main(std::vector<std::string>(argv + 1, argv + argc),
                       {.api_host = GetEnv("TEST_API_HOST"),
                        .api_ca = GetEnv("TEST_API_CA"),
                        .validCodeSigningKIDs = {GetEnv("TEST_SIGNER_KID")},
                        .system_bin_dir = GetEnv("TEST_SYSTEM_BIN_DIR")});
}
