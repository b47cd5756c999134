/*
 * Turns a Matcher into a function that tests one process. `Fn` picks the comparison and whether it
 * looks at the path or the executable; both kinds check the spared pid first.
 */
#include "updater/process/matcher.h"

namespace process {
namespace {

bool Equals(std::string_view text, std::string_view match) { return text == match; }
bool StartsWith(std::string_view text, std::string_view match) { return text.starts_with(match); }
bool Contains(std::string_view text, std::string_view match) { return text.contains(match); }

}  // namespace

MatchFn Matcher::Fn() const {
  switch (matchType_) {
    case MatchType::kPathEqual:
      return matchPathFn(Equals);
    case MatchType::kPathPrefix:
      return matchPathFn(StartsWith);
    case MatchType::kPathContains:
      return matchPathFn(Contains);
    case MatchType::kExecutableEqual:
      return matchExecutableFn(Equals);
  }
  // Reached only with a value outside the enum. Matching nothing matters here, because `KillAll`
  // kills whatever matches.
  return [](const ps::Process&) { return false; };
}

MatchFn Matcher::matchPathFn(TextTest test) const {
  // Copies the whole Matcher, so the function outlives it and a later `ExceptPID` does not change
  // it.
  return [*this, test](const ps::Process& process) {
    return !Excepts(process) && test(process.Path(), match_);
  };
}

MatchFn Matcher::matchExecutableFn(TextTest test) const {
  return [*this, test](const ps::Process& process) {
    return !Excepts(process) && test(process.Executable(), match_);
  };
}

bool Matcher::Excepts(const ps::Process& process) const {
  return exceptPID_ != 0 && process.Pid() == exceptPID_;
}

}  // namespace process
