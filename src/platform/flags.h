#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/error.h"

namespace platform {

// A command-line option: -name or --name. A text option takes the next argument or "=value"; a
// boolean one is true by itself and takes only "=value".
struct Flag {
  std::string_view name;
  std::variant<bool*, std::string*> value;  // Holds the default until the option is parsed.
  std::string_view usage;
};

// What -h and -help give.
inline constexpr base::ErrorValue ErrHelp{"help requested"};

// Stores the options at the front of `args` and returns the arguments after them. The options end
// before the first argument that is not one, or after "--".
[[nodiscard]] Result<std::span<const std::string>> ParseFlags(std::span<const Flag> flags,
                                                              std::span<const std::string> args);

// Every option with its usage text, and its present value as the default.
std::string DescribeFlags(std::span<const Flag> flags);

}  // namespace platform
