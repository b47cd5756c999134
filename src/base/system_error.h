#pragma once

#include <cerrno>
#include <concepts>
#include <expected>
#include <string>
#include <string_view>

#include "base/error.h"

namespace base {

// A failed system call. Prints as "open /etc/x: no such file or directory".
struct SystemError {
  std::string operation;
  std::string subject;  // Usually a path; may be empty.
  int code = 0;         // An errno value.

  std::string Message() const;
};

// The failure of the system call that has just set errno.
[[nodiscard]] std::unexpected<Error> FailErrno(std::string_view operation,
                                               std::string_view subject = {});

// Whether `error` is a SystemError with this errno value.
bool HasErrno(const Error& error, int code);

// The system's text for an errno value, with a small first letter.
std::string ErrnoText(int code);

// Repeats a system call for as long as signals interrupt it.
auto RetryOnInterrupt(std::invocable auto call) {
  auto result = call();
  while (result == -1 && errno == EINTR) result = call();
  return result;
}

}  // namespace base
