/*
 * Writes each message as one line with its local time, to standard error until `setLogToFile` has
 * switched to a file. A single mutex covers both the choice of target and the write, so the target
 * cannot change in the middle of a line.
 */
#include "updater/service/logger.h"

#include <array>
#include <cstdio>
#include <utility>

#include "base/clock.h"
#include "updater/corvane/dirs.h"

namespace service {

Result<void> Logger::setLogToFile(const std::string& file_name) {
  ASSIGN_OR_RETURN(const std::filesystem::path dir, corvane::LogDir());
  ASSIGN_OR_RETURN(base::OpenFile file,
                   base::OpenFile::Open(dir / file_name, O_RDWR | O_CREAT | O_APPEND, 0600));
  // Goes to the old target, where it tells a reader where to look next. It has to come before the
  // lock, since `WriteLine` takes the same mutex and would otherwise deadlock.
  WriteLine(fmt::format("Logging to {}", file.path().native()));
  const std::scoped_lock lock(mutex_);
  file_ = std::move(file);
  return {};
}

void Logger::Write(Level level, std::string_view message) {
  // Indexed by the number of the level, so the order must be that of `Level`.
  constexpr std::array kTags = {"DEBG", "INFO", "WARN", "ERR "};
  WriteLine(fmt::format("{} {}", kTags[std::to_underlying(level)], message));
}

// A log that cannot be written has nowhere to say so.
void Logger::WriteLine(std::string_view text) {
  const std::scoped_lock lock(mutex_);
  const std::string line = fmt::format(
      "{} {}\n", base::FormatLocalTime(base::SystemClock().Now(), "%Y/%m/%d %H:%M:%S"), text);
  if (file_) {
    (void)file_->Write(base::AsBytes(line));
  } else {
    (void)std::fwrite(line.data(), 1, line.size(), stderr);
  }
}

}  // namespace service
