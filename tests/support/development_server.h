#pragma once

#include <filesystem>

#include "tests/support/release_server.h"

// For driving the real program of a development build.
namespace test {

std::filesystem::path RealUpdater();

// The server that it trusts: with the build folder's CA, signing key and port.
ReleaseServer DevelopmentServer();

}  // namespace test
