/*
 * Builds an Error's shared state, and matches fixed errors by address, so equal text is not
 * enough.
 */
#include "base/error.h"

namespace base {

Error::Error(std::string message, std::any origin)
    : state_(std::make_shared<const State>(State{std::move(message), std::move(origin)})) {}

bool Error::operator==(const ErrorValue& value) const {
  const auto* origin = As<const ErrorValue*>();
  return origin != nullptr && *origin == &value;
}

}  // namespace base
