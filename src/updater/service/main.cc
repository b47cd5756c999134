/*
 * Hands the arguments after the program's name, and this build's settings, to `service::Main`.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "updater/service/build_settings.h"
#include "updater/service/run.h"

int main(int argc, char** argv) {
  // With an `argc` of 0 nothing is skipped and the list is empty.
  const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  return service::Main(args, service::ThisBuild());
}
