#pragma once

#include <cstdint>

namespace codec {

// The last container operation of a JSON driver. That is enough to place the commas, which only
// depend on whether a container has just started.
enum containerState : uint8_t {
  containerNone,
  containerMapStart,
  containerMapKey,
  containerMapValue,
  containerMapEnd,
  containerArrayStart,
  containerArrayElem,
  containerArrayEnd,
};

}  // namespace codec
