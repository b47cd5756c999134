#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/log.h"

namespace test {

// Keeps every message behind the first letter of its level: "W Process timed out".
class RecordingLog final : public base::Log {
 public:
  std::vector<std::string> lines() const {
    const std::scoped_lock lock(mutex_);
    return lines_;
  }

 private:
  void Write(Level level, std::string_view message) override {
    const std::scoped_lock lock(mutex_);
    lines_.push_back(fmt::format("{} {}", "DIWE"[std::to_underlying(level)], message));
  }

  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace test
