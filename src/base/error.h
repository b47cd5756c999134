#pragma once

#include <fmt/format.h>

#include <any>
#include <concepts>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace base {

// A fixed error that callers recognise by identity: `if (error == ErrEOF)`.
// Define each one once, as an `inline constexpr` variable.
class ErrorValue {
 public:
  explicit constexpr ErrorValue(std::string_view text) : text_(text) {}
  ErrorValue(const ErrorValue&) = delete;
  ErrorValue& operator=(const ErrorValue&) = delete;

  constexpr std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

// A record that describes a failure and that callers can get back with Error::As.
template <typename T>
concept ErrorRecord = requires(const T& record) {
  { record.Message() } -> std::convertible_to<std::string>;
};

// A failure: its message and, where callers need to tell it from others, the value or record
// that it was made from. Formatting it into a new error adds context and drops that identity.
// Immutable, cheap to copy, and safe to share between threads.
class Error {
 public:
  explicit Error(std::string message) : Error(std::move(message), std::any()) {}
  explicit Error(const ErrorValue& value) : Error(std::string(value.text()), std::any(&value)) {}
  template <ErrorRecord Record>
  explicit Error(const Record& record) : Error(record.Message(), std::any(record)) {}

  // Moves copy, so that no error is ever left without its message.
  Error(const Error&) = default;
  Error& operator=(const Error&) = default;

  const std::string& message() const { return state_->message; }

  // The record that this error was made from, or null if it is not a Record.
  template <typename Record>
  const Record* As() const {
    return std::any_cast<Record>(&state_->origin);
  }

  bool operator==(const ErrorValue& value) const;

 private:
  struct State {
    std::string message;
    std::any origin;
  };

  Error(std::string message, std::any origin);

  std::shared_ptr<const State> state_;
};

template <typename T>
using Result = std::expected<T, Error>;

// A failure that converts to any Result: `return Fail("No process found for {}", match);`.
template <typename... Args>
[[nodiscard]] std::unexpected<Error> Fail(fmt::format_string<Args...> format, Args&&... args) {
  return std::unexpected(Error(fmt::format(format, std::forward<Args>(args)...)));
}

// The same for an Error, an ErrorValue or an ErrorRecord.
template <typename Cause>
  requires std::same_as<Cause, Error> || std::same_as<Cause, ErrorValue> || ErrorRecord<Cause>
[[nodiscard]] std::unexpected<Error> Fail(const Cause& cause) {
  return std::unexpected(Error(cause));
}

}  // namespace base

// These three are in nearly every signature, so they need no qualification.
using base::Error;
using base::Fail;
using base::Result;

template <>
struct fmt::formatter<Error> : fmt::formatter<fmt::string_view> {
  auto format(const Error& error, fmt::format_context& context) const {
    return fmt::formatter<fmt::string_view>::format(error.message(), context);
  }
};

// Returns the error of a failed Result from the enclosing function.
#define RETURN_IF_ERROR(expression)                       \
  do {                                                    \
    if (const auto& outcome_ = (expression); !outcome_) { \
      return std::unexpected(outcome_.error());           \
    }                                                     \
  } while (false)

// The same, but keeps the value: `ASSIGN_OR_RETURN(File file, File::Open(path));`.
#define ASSIGN_OR_RETURN(target, expression) \
  BASE_ASSIGN_OR_RETURN(BASE_CONCAT(outcome_, __LINE__), target, expression)

// NOLINTBEGIN(bugprone-macro-parentheses): the arguments are declarations.
#define BASE_ASSIGN_OR_RETURN(outcome, target, expression) \
  auto outcome = (expression);                             \
  if (!outcome) return std::unexpected(outcome.error());   \
  target = *std::move(outcome)
// NOLINTEND(bugprone-macro-parentheses)
#define BASE_CONCAT(a, b) BASE_CONCAT_TOKENS(a, b)
#define BASE_CONCAT_TOKENS(a, b) a##b
