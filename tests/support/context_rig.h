/*
 * Joins an installation, a release server, environment variables, a log and a clock into a context
 * that product code can use. The order of the members matters: initializers read from members
 * declared above them, and destruction runs in reverse, so the context goes before what it was
 * built from.
 */
#pragma once

#include "tests/support/fake_clock.h"
#include "tests/support/installation.h"
#include "tests/support/recording_log.h"
#include "tests/support/release_server.h"
#include "tests/support/scoped_env.h"
#include "updater/corvane/config.h"
#include "updater/corvane/context.h"

namespace test {

// The product's context, as if it ran inside an Installation.
struct ContextRig {
  Installation product;
  ScopedEnv home{"HOME", product.home()};
  ScopedEnv force{"CORVANE_UPDATER_FORCE", std::nullopt};
  ReleaseServer server;
  // Host and CA come from the server above.
  corvane::BuildSettings settings{.api_host = server.api().host(),
                                  .api_ca = server.ca().Pem(),
                                  .fallback_description = "No notes.",
                                  .system_bin_dir = StandInDir()};
  RecordingLog log;
  FakeClock clock;
  corvane::Host host{settings, log, clock, product.updater()};
  corvane::Config config{host, "Corvane", product.corvane(), /*ignore_snooze=*/false};
  corvane::Context context{host, config, /*is_check_command=*/false};
};

}  // namespace test
