#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/error.h"

namespace base {

inline void PrintTo(const Error& error, std::ostream* out) { *out << error.message(); }

}  // namespace base

namespace test {

// Matches a Result that holds a value.
MATCHER(IsOk, negation ? "fails" : "succeeds") {
  if (!arg) *result_listener << "which fails with: " << arg.error().message();
  return arg.has_value();
}

// Matches a Result whose value matches `value`.
MATCHER_P(IsOkAndHolds, value, "") {
  if (!testing::ExplainMatchResult(IsOk(), arg, result_listener)) return false;
  *result_listener << "which holds " << testing::PrintToString(*arg) << ' ';
  return testing::ExplainMatchResult(value, *arg, result_listener);
}

// Matches a failed Result whose message matches `message`, a text or a matcher.
MATCHER_P(FailsWith, message,
          "fails with a message that " + testing::DescribeMatcher<std::string>(message, negation)) {
  if (arg) {
    *result_listener << "which succeeds";
    return false;
  }
  *result_listener << "which fails with: " << arg.error().message();
  return testing::Value(arg.error().message(), message);
}

}  // namespace test

#define EXPECT_OK(result) EXPECT_THAT(result, ::test::IsOk())
#define ASSERT_OK(result) ASSERT_THAT(result, ::test::IsOk())
