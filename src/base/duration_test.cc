/*
 * Checks that durations print as expected and read back unchanged, then tries forms that are only
 * read and texts that must be refused.
 */
#include "base/duration.h"

#include <gtest/gtest.h>

namespace base {
namespace {

using namespace std::chrono_literals;

TEST(Duration, PrintsAndReadsBack) {
  const std::pair<Duration, std::string_view> cases[] = {
      {0s, "0s"},       {7ns, "7ns"},      {1500ns, "1.5us"},
      {500ms, "500ms"}, {-1s, "-1s"},      {90s, "1m30s"},
      {1h, "1h0m0s"},   {1050ms, "1.05s"}, {Duration::max(), "2562047h47m16.854775807s"},
  };
  for (const auto& [duration, text] : cases) {
    EXPECT_EQ(FormatDuration(duration), text);
    EXPECT_EQ(ParseDuration(text), duration) << text;
  }
}

TEST(Duration, ReadsEveryFormAndRefusesTheRest) {
  EXPECT_EQ(ParseDuration("0"), 0s);
  EXPECT_EQ(ParseDuration("+90m"), 90min);
  EXPECT_EQ(ParseDuration(".5h1.m"), 31min);
  // The last three overflow at different points: in one term, in the sum of two, and in the digits
  // themselves.
  for (const char* text : {"", "-", "1", "h", ".s", "1d", " 1s", "1s ", "1s-1s", "2562048h",
                           "2562047h2562047h", "99999999999999999999ns"}) {
    EXPECT_EQ(ParseDuration(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace base
