#pragma once

#include <cstddef>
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

  // The position in the map of the entry that is written at `rank`.
  size_t PositionAt(size_t rank) const { return positions_[rank]; }

  void WriteKey(size_t rank) const;

 private:
  template <typename SortKey>
  void SortBy(SortKey sort_key);

  void EncodeKeys();
  std::string_view EncodedKey(size_t position) const;

  EncoderImpl* encoder_;
  Value map_;
  std::vector<size_t> positions_;
  Bytes encoded_;                // The keys one after another, if they are sorted by their bytes,
  std::vector<size_t> offsets_;  // where each of them starts, and where the last one ends.
};

}  // namespace codec
