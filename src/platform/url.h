#pragma once

#include <map>
#include <string>

#include "base/error.h"

namespace platform {

// An absolute URL.
struct Url {
  [[nodiscard]] static Result<Url> Parse(const std::string& text);

  std::string text;    // The whole URL in its normal form.
  std::string scheme;  // In lower case.
  std::string path;    // With its escapes undone.
};

// The keys and values of a query or a form.
using FormValues = std::map<std::string, std::string>;

// "a=1&b=x+y": in ascending order of the keys, escaped as in URL queries.
std::string EncodeForm(const FormValues& values);

}  // namespace platform
