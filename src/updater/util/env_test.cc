/*
 * Checks the parsing with lookups that return a fixed text, so the real environment plays no part.
 */
#include "updater/util/env.h"

#include <gtest/gtest.h>

namespace util {
namespace {

using namespace std::chrono_literals;

envFn Always(const std::string& value) {
  return [value](const char*) { return value; };
}

TEST(Env, AnyDoubtGivesTheDefault) {
  // "90" lacks a unit and " true" begins with a space. Both fallbacks are tried for the switch, so
  // a constant answer would not pass.
  for (const char* text : {"", "yes", " true", "90"}) {
    EXPECT_EQ(envDuration(Always(text), "X", 1h), 1h) << text;
    EXPECT_TRUE(envBool(Always(text), "X", true)) << text;
    EXPECT_FALSE(envBool(Always(text), "X", false)) << text;
  }
  EXPECT_EQ(envDuration(Always("-1h"), "X", 1h), -1h);
  EXPECT_TRUE(envBool(Always("T"), "X", false));
  EXPECT_FALSE(envBool(Always("False"), "X", true));
}

}  // namespace
}  // namespace util
