/*
 * Gives each updater test a fake installation, a release server and a way to run the updater
 * against them. Start builds the command line and environment and returns the live process, for
 * tests that act while it runs; Run waits for it and returns a Finished, which Ends matches.
 */
#pragma once

#include <string>
#include <vector>

#include "tests/support/installation.h"
#include "tests/support/matchers.h"
#include "tests/support/release_server.h"
#include "tests/support/subprocess.h"

namespace test {

using Texts = std::vector<std::string>;

// `status` is the exit code, or minus the signal's number if one ended the process.
struct Finished {
  int status;
  std::string out;
  std::string log;
};

// GoogleTest finds this by its name and prints the log whenever a match fails.
inline void PrintTo(const Finished& run, std::ostream* out) {
  *out << "status " << run.status << ", output \"" << run.out << "\", log:\n" << run.log;
}

MATCHER_P2(Ends, status, out, "") { return arg.status == status && arg.out == out; }

// Version 1.0.0 is installed, and 1.1.0 is on offer.
class UpdaterTest : public testing::Test {
 protected:
  UpdaterTest() { server_.Offer(release_); }

  // Starts the updater from inside the bundle, through the `launcher_` if there is one.
  Subprocess Start(Texts args, Texts env = {}) {
    // Done at each start, since an earlier run may have replaced the bundle.
    product_.InstallUpdater(UPDATER_UNDER_TEST);
    env.insert(env.begin(),
               {"TEST_API_HOST=" + server_.api().host(), "TEST_API_CA=" + server_.ca().Pem(),
                "TEST_SIGNER_KID=" + server_.signer().kid(),
                "TEST_SYSTEM_BIN_DIR=" + StandInDir().native()});
    args.insert(args.begin(), product_.updater());
    // With {"env", "--ignore-signal=CHLD"} and "check", the command becomes: env
    // --ignore-signal=CHLD, the updater's path, check.
    args.insert(args.begin(), launcher_.begin(), launcher_.end());
    return Subprocess({.name = args[0],
                       .args = {args.begin() + 1, args.end()},
                       .env = product_.Environment(env)});
  }

  Finished Run(const Texts& args, const Texts& env = {}) {
    Subprocess updater = Start(args, env);
    // Braced initializers run in order, so the wait comes before the output is read.
    return {.status = updater.Wait(), .out = updater.out(), .log = updater.err()};
  }

  Texts launcher_;
  Installation product_;
  ReleaseServer server_;
  // Must stay below `product_` and `server_`, which its initializer uses.
  Release release_ = server_.Pack("1.1.0", product_.Contents("1.1.0"));
};

}  // namespace test
