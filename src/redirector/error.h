#pragma once

#include <fmt/core.h>

#include <cerrno>
#include <expected>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

// The redirector runs set-uid root and so takes nothing from the updater's libraries. It has small
// counterparts of the few things that it needs.
namespace redirector {

// A failure: a message for people, and the errno value that stands for it in a FUSE reply.
class Error {
 public:
  explicit Error(std::string message, int number = EIO)
      : message_(std::move(message)), number_(number) {}

  const std::string& message() const { return message_; }
  int number() const { return number_; }

 private:
  std::string message_;
  int number_;
};

template <typename T>
using Result = std::expected<T, Error>;

// A failure that converts to any Result.
template <typename... Args>
[[nodiscard]] std::unexpected<Error> Fail(fmt::format_string<Args...> format, Args&&... args) {
  return std::unexpected(Error(fmt::format(format, std::forward<Args>(args)...)));
}

// A failed system call: "unmount /corvane: Device or resource busy". `code` only shapes the
// message, so that a file missing here is never taken for a name missing from the file system.
[[nodiscard]] inline std::unexpected<Error> FailCall(std::string_view call,
                                                     std::string_view subject, int code = errno) {
  return Fail("{} {}: {}", call, subject, std::generic_category().message(code));
}

}  // namespace redirector
