#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

// Skips the test unless the machine can run it, and says what it `needs`. CI must run every test,
// so there a skip is a failure.
#define REQUIRE_OR_SKIP(condition, needs)                            \
  do {                                                               \
    if (condition) break;                                            \
    if (std::getenv("CI") != nullptr) FAIL() << "needs " << (needs); \
    GTEST_SKIP() << "needs " << (needs);                             \
  } while (false)
