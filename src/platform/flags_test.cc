#include "platform/flags.h"

#include <array>
#include <vector>

#include "tests/support/matchers.h"

namespace platform {
namespace {

// What the options and the remaining arguments come to, or the error.
std::string Parse(const std::vector<std::string>& args) {
  bool quiet = false;
  std::string name = "preset";
  const std::array flags = {Flag{"quiet", &quiet}, Flag{"name", &name}};
  const auto rest = ParseFlags(flags, args);
  if (!rest) return rest.error().message();
  return fmt::format("{} {} [{}]", quiet, name, fmt::join(*rest, " "));
}

TEST(Flags, Syntax) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "false preset []"},
      {{"-quiet", "--name", "-x", "run"}, "true -x [run]"},
      {{"--quiet", "-quiet=0", "-name=a=b"}, "false a=b []"},
      {{"-name=", "-quiet", "false"}, "true  [false]"},
      {{"run", "-quiet"}, "false preset [run -quiet]"},
      {{"--", "-quiet"}, "false preset [-quiet]"},
      {{"-", "-quiet"}, "false preset [- -quiet]"},
      {{"-name"}, "option needs a value: -name"},
      {{"-quiet=yes"}, "option takes true or false: -quiet=yes"},
      {{"---quiet"}, "unknown option: --quiet"},
      {{"--help"}, "help requested"},
  };
  for (const auto& [args, expected] : cases) EXPECT_EQ(Parse(args), expected);
}

}  // namespace
}  // namespace platform
