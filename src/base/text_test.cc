/*
 * Checks which characters Quote escapes.
 */
#include "base/text.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(Quote, EscapesWhatCouldForgeALogLine) {
  EXPECT_EQ(Quote("a\"b\\c\n\x1b[0m é"), R"("a\"b\\c\n\x1b[0m é")");
  // Split, or \xff would take b and c as further hex digits.
  EXPECT_EQ(Quote("a\xff"
                  "bc\xe2\x82"),
            R"("a\xffbc\xe2\x82")");
  EXPECT_EQ(Quote({}), R"("")");
}

}  // namespace
}  // namespace base
