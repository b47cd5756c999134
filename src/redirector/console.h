#pragma once

#include <fmt/core.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace redirector {

// Prints a message at once. A stream that cannot be written is no reason to stop serving, so unlike
// fmt::print this ignores failures.
template <typename... Args>
void Print(std::FILE* stream, fmt::format_string<Args...> format, Args&&... args) {
  std::fputs(fmt::format(format, std::forward<Args>(args)...).c_str(), stream);
  std::fflush(stream);
}

// Prints a message on standard error and ends the process with status 1. Any thread may call it;
// requests in flight are abandoned.
template <typename... Args>
[[noreturn]] void Die(fmt::format_string<Args...> format, Args&&... args) {
  Print(stderr, format, std::forward<Args>(args)...);
  std::_Exit(EXIT_FAILURE);
}

}  // namespace redirector
