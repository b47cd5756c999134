#include "updater/util/values.h"

#include "base/stream.h"
#include "tests/support/matchers.h"

namespace util {
namespace {

TEST(CombineErrors, KeepsASingleErrorItself) {
  const Result<void> fine;
  EXPECT_OK(CombineErrors({fine, fine}));
  EXPECT_TRUE(CombineErrors({fine, Fail(base::ErrEOF)}).error() == base::ErrEOF);
  EXPECT_THAT(CombineErrors({Fail("a"), fine, Fail("b")}),
              test::FailsWith("There were multiple errors: a; b"));
}

TEST(Semver, CutsOnlyWhatParses) {
  for (const char* version : {"1.2.30", "1.2.30-400+abc", "1.2.30-rc.1.0a", "1.2.30+001"}) {
    EXPECT_EQ(Semver(version), "1.2.30") << version;
  }
  for (const char* other : {"", "1.2", "v1.2.3-1", "01.2.3-1", "1.2.3-01", "1.2.3-", "1.2.3-a\n"}) {
    EXPECT_EQ(Semver(other), other);
  }
}

}  // namespace
}  // namespace util
