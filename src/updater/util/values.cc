#include "updater/util/values.h"

#include <re2/re2.h>

#include <vector>

namespace util {
namespace {

std::vector<Error> removeNilErrors(std::initializer_list<Result<void>> results) {
  std::vector<Error> errors;
  for (const Result<void>& result : results) {
    if (!result) errors.push_back(result.error());
  }
  return errors;
}

}  // namespace

Result<void> CombineErrors(std::initializer_list<Result<void>> results) {
  const std::vector<Error> errors = removeNilErrors(results);
  if (errors.empty()) return {};
  if (errors.size() == 1) return Fail(errors.front());
  return Fail("There were multiple errors: {}", fmt::join(errors, "; "));
}

std::string Semver(const std::string& version) {
  static const RE2 pattern(fmt::format(
      R"(({number}\.{number}\.{number})(?:-{pre}(?:\.{pre})*)?(?:\+{build}(?:\.{build})*)?)",
      fmt::arg("number", R"((?:0|[1-9]\d*))"),
      fmt::arg("pre", R"((?:0|[1-9]\d*|\d*[A-Za-z-][0-9A-Za-z-]*))"),
      fmt::arg("build", "[0-9A-Za-z-]+")));
  std::string core;
  return RE2::FullMatch(version, pattern, &core) ? core : version;
}

}  // namespace util
