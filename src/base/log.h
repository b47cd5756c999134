#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"

namespace base {

// Where messages go. Any thread may call.
//
// The methods that end in f print a formatted message. The others print their arguments as a list,
// in square brackets and separated by blanks.
class Log {
 public:
  enum class Level { kDebug, kInfo, kWarning, kError };

  virtual ~Log() = default;

  template <typename... Args>
  void Debugf(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::kDebug, fmt::format(format, std::forward<Args>(args)...));
  }
  template <typename... Args>
  void Infof(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::kInfo, fmt::format(format, std::forward<Args>(args)...));
  }
  template <typename... Args>
  void Warningf(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::kWarning, fmt::format(format, std::forward<Args>(args)...));
  }
  template <typename... Args>
  void Errorf(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::kError, fmt::format(format, std::forward<Args>(args)...));
  }

  void Debug(const auto&... values) { Write(Level::kDebug, List(values...)); }
  void Info(const auto&... values) { Write(Level::kInfo, List(values...)); }
  void Warning(const auto&... values) { Write(Level::kWarning, List(values...)); }
  void Error(const auto&... values) { Write(Level::kError, List(values...)); }

 private:
  virtual void Write(Level level, std::string_view message) = 0;

  static std::string List(const auto& first, const auto&... rest) {
    return (fmt::format("[{}", first) + ... + fmt::format(" {}", rest)) + ']';
  }
};

}  // namespace base
