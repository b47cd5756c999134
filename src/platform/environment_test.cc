#include "platform/environment.h"

#include <pwd.h>
#include <unistd.h>

#include "tests/support/matchers.h"
#include "tests/support/scoped_env.h"

namespace platform {
namespace {

TEST(Environment, DirectoriesFallBackWhenTheirVariablesAreUnsetOrEmpty) {
  for (const auto& value : {std::optional<std::string>(), std::optional<std::string>("")}) {
    const test::ScopedEnv home("HOME", value);
    const test::ScopedEnv tmpdir("TMPDIR", value);
    EXPECT_THAT(HomeDirectory(), test::IsOkAndHolds(::getpwuid(::getuid())->pw_dir));
    EXPECT_EQ(TempDirectory(), "/tmp");
  }
}

}  // namespace
}  // namespace platform
