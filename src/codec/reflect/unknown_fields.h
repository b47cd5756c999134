#pragma once

#include <map>
#include <string>

#include "base/bytes.h"
#include "base/text.h"
#include "codec/failure.h"
#include "codec/reflect/slice.h"

namespace codec {

// The map entries for which a record has no field, kept so that they can be written back.
struct UnknownFieldSet {
  // Each value is still encoded, in the format that it came in.
  std::map<std::string, Bytes> fields;

  // Keeps a copy of `encoded`. Raises if the name is taken.
  void add(const std::string& name, base::ByteView encoded) {
    if (!fields.try_emplace(name, Bytes::Copy(encoded)).second) {
      errorf("Duplicate unknown field with name {}", base::Quote(name));
    }
  }

  bool operator==(const UnknownFieldSet&) const = default;
};

}  // namespace codec
