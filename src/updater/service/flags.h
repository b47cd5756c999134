#pragma once

#include <optional>
#include <span>
#include <string>

namespace service {

// The command line.
struct Flags {
  bool version = false;
  bool logToFile = false;
  std::string appName = "Corvane";
  std::string pathToCorvane;
  std::string command;  // The first argument after the options. The rest are ignored.
};

// Parses the arguments after the program's name. For a bad option, or a request for help, prints
// the usage to standard error and gives nothing.
std::optional<Flags> loadFlags(std::span<const std::string> args);

}  // namespace service
