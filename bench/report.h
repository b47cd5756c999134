#pragma once

#include <fmt/format.h>

#include <cstdio>
#include <string_view>

// The rows of the table that scripts/bench prints.
namespace bench {

inline void Report(std::string_view what, double figure, std::string_view note) {
  fmt::print("{:<58} {:6.2f}  ({})\n", what, figure, note);
  std::fflush(stdout);
}

inline void ReportSkipped(std::string_view what, std::string_view needs) {
  fmt::print("{:<58} {:>6}  (needs {})\n", what, "-", needs);
}

}  // namespace bench
