/*
 * Turns the command line into `Flags`. The parser writes through the table's pointers straight
 * into the fields, and the first word left over becomes the command. That word is not checked
 * here, so an unknown command gets through.
 */
#include "updater/service/flags.h"

#include <array>
#include <cstdio>

#include "platform/flags.h"

namespace service {
namespace {

constexpr const char* kUsage = R"(Usage: updater [options] [command]

Commands:
  service           Check periodically (the default)
  check             Check now, and update if there is a new release
  need-update       Print whether an update is needed
  download-latest   Download and verify an update; print whether there is one
  apply-downloaded  Apply that download; print whether it was applied

Options:
)";

}  // namespace

std::optional<Flags> loadFlags(std::span<const std::string> args) {
  Flags flags;
  const std::array<platform::Flag, 4> options = {{
      {"app-name", &flags.appName, "App name"},
      {"log-to-file", &flags.logToFile, "Log to file"},
      {"path-to-corvane", &flags.pathToCorvane, "Path to corvane executable"},
      {"version", &flags.version, "Show version"},
  }};
  // Described now, while the options still hold their defaults.
  std::string usage = kUsage + platform::DescribeFlags(options);

  const Result<std::span<const std::string>> rest = platform::ParseFlags(options, args);
  if (!rest) {
    // A request for help prints the usage alone; an error gets a line of its own above it.
    if (rest.error() != platform::ErrHelp) usage.insert(0, rest.error().message() + '\n');
    (void)std::fputs(usage.c_str(), stderr);
    return std::nullopt;
  }
  // Without a word the command stays empty, which `RunCommand` takes to mean the service.
  if (!rest->empty()) flags.command = rest->front();
  return flags;
}

}  // namespace service
