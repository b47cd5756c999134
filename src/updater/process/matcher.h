#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "ps/ps.h"

namespace process {

// What a Matcher compares with its text, byte for byte.
enum class MatchType { kPathEqual, kPathPrefix, kPathContains, kExecutableEqual };

using MatchFn = std::function<bool(const ps::Process&)>;

// A search for processes.
class Matcher {
 public:
  Matcher(std::string match, MatchType match_type)
      : match_(std::move(match)), matchType_(match_type) {}

  // This pid never matches; 0 is none.
  void ExceptPID(pid_t pid) { exceptPID_ = pid; }

  // The test of one process. It does not refer to the Matcher.
  MatchFn Fn() const;

  const std::string& match() const { return match_; }

 private:
  using TextTest = bool (*)(std::string_view text, std::string_view match);

  MatchFn matchPathFn(TextTest test) const;
  MatchFn matchExecutableFn(TextTest test) const;
  bool Excepts(const ps::Process& process) const;

  std::string match_;
  MatchType matchType_;
  pid_t exceptPID_ = 0;
};

}  // namespace process
