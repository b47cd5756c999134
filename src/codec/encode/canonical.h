#pragma once

#include <absl/functional/function_ref.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "codec/encode/encoder_impl.h"

namespace codec {

// The order in which the entries of a map are written under the option Canonical.
//
// Booleans, numbers, texts and times ascend by value, with NaN first. Keys of every other kind are
// each encoded alone, and ascend by those bytes. The map must outlive this and not change.
class CanonicalOrder {
 public:
  CanonicalOrder(EncoderImpl& encoder, Value map);

  // Writes the entries, with their separators. `write_value` gets each one's position in the map.
  void Write(absl::FunctionRef<void(size_t position)> write_value) const;

 private:
  template <typename SortKey>
  void SortBy(SortKey sort_key);

  void WriteKey(size_t position) const;
  void EncodeKeys();
  std::string_view EncodedKey(size_t position) const;

  EncoderImpl* encoder_;
  Value map_;
  std::vector<size_t> positions_;
  Bytes encoded_;                // The keys one after another, if they are sorted by their bytes,
  std::vector<size_t> offsets_;  // where each of them starts, and where the last one ends.
};

}  // namespace codec
