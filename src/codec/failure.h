#pragma once

#include <fmt/format.h>

#include <exception>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/error.h"

namespace codec {

inline constexpr base::ErrorValue errDecoderNotInitialized{"Decoder not initialized"};
inline constexpr base::ErrorValue errEncoderNotInitialized{"Encoder not initialized"};

// How a failure travels inside the codec. Decode and Encode turn it into their result; only
// MustDecode and MustEncode let it out.
class Failure : public std::exception {
 public:
  explicit Failure(const Error& error) : error_(error) {}

  const Error& error() const { return error_; }
  const char* what() const noexcept override { return error_.message().c_str(); }

 private:
  Error error_;
};

// Raise a Failure from an error, from a fixed error, and from a format with its arguments.
[[noreturn, gnu::cold]] void errorv(const Error& error);
[[noreturn, gnu::cold]] void errorv(const base::ErrorValue& error);
template <typename... Args>
[[noreturn, gnu::cold, gnu::noinline]] void errorf(fmt::format_string<Args...> format,
                                                   Args... args) {
  errorv(Error(fmt::vformat(format, fmt::make_format_args(args...))));
}

// The value of `result`. Raises its error.
template <typename T>
T ValueOrRaise(Result<T> result) {
  if (!result) errorv(result.error());
  if constexpr (!std::is_void_v<T>) return *std::move(result);
}

// The error that Decode or Encode returns for `failure`. The two ends of input and the two "not
// initialized" errors keep their identity; any other message is put behind `context` and a colon.
Error panicValToErr(const std::exception& failure, std::string_view context);

}  // namespace codec
