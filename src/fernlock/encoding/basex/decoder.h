#pragma once

#include <memory>

#include "base/stream.h"
#include "fernlock/encoding/basex/encoding.h"

namespace fernlock::basex {

// The bytes that the characters of `text` decode to. It reads ahead in proportion to the caller's
// buffer, and keeps returning its first failure. Both arguments must outlive it.
std::unique_ptr<base::Reader> NewDecoder(const Encoding& encoding, base::Reader& text);

}  // namespace fernlock::basex
