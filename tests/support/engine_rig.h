/*
 * Connects a real updater engine to a fake product, a loopback server and a fake clock. The
 * constructor installs one version and offers another; a test then runs the engine and looks at
 * Installed, Leftovers and what the product recorded.
 */
#pragma once

#include <string>
#include <vector>

#include "tests/support/fake_clock.h"
#include "tests/support/fake_product.h"
#include "tests/support/loopback_server.h"
#include "tests/support/recording_log.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"
#include "updater/updater.h"

namespace test {

// An engine with version 1.0.0 installed, 1.1.0 on a real server, and a TMPDIR of its own.
struct EngineRig {
  EngineRig() {
    WriteFile(product.bundle / "version", "1.0.0");
    Offer("1.1.0");
  }

  // Can be called again to replace the offer. The digest is taken from the very bytes that are
  // served, so the download matches it.
  void Offer(const std::string& version) {
    const std::string zip = MakeZip({{"A.app/version", version}});
    server.Serve("/a.zip", {.body = zip});
    product.offer = updater::Update{
        .Version = version,
        .Asset =
            updater::Asset{.Name = "a.zip", .URL = server.Url("/a.zip"), .Digest = Sha256(zip)},
        .NeedUpdate = true};
  }

  std::string Installed() const { return ReadFile(product.bundle / "version"); }
  std::vector<std::string> Leftovers() const { return ListDir(tmp.path()); }

  TempDir dir;
  TempDir tmp;
  // Declared after tmp, whose path it needs, and before the engine.
  ScopedEnv tmpdir{"TMPDIR", tmp.path()};
  ScopedNoProxy no_proxy;
  RecordingLog log;
  FakeClock clock;
  LoopbackServer server;
  FakeProduct product{dir.path(), log};
  updater::Updater engine{product, product, log, clock};
};

}  // namespace test
