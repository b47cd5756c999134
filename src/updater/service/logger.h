#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/log.h"
#include "base/open_file.h"

namespace service {

// The program's log: "2026/03/01 09:30:00 INFO message", each line whole, to standard error or to
// a file. There is no threshold.
class Logger final : public base::Log {
 public:
  // From now on appends to `file_name` in the user's folder for logs, which must exist.
  [[nodiscard]] Result<void> setLogToFile(const std::string& file_name);

 private:
  void Write(Level level, std::string_view message) override;
  void WriteLine(std::string_view text);

  std::mutex mutex_;
  std::optional<base::OpenFile> file_;
};

}  // namespace service
