/*
 * Sorts the positions of a map's entries once, at construction, and later writes the entries in
 * that order. The kind of the key decides whether its value or its encoded bytes are compared; in
 * the second case the same bytes are then copied to the output, so no key is encoded twice. Write
 * leaves the values to its caller.
 */
#include "codec/encode/canonical.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "codec/encode/sequence.h"

namespace codec {

CanonicalOrder::CanonicalOrder(EncoderImpl& encoder, Value map) : encoder_(&encoder), map_(map) {
  const Type* key = map.type()->key();
  if (IsSigned(key->kind)) {
    SortBy([&](size_t i) { return map.KeyAt(i).GetInt(); });
  } else if (IsUnsigned(key->kind) || key->kind == Kind::kBool) {
    SortBy([&](size_t i) { return map.KeyAt(i).GetUint(); });
  } else if (IsFloat(key->kind)) {
    // NaN compares false with every number, which std::sort cannot order, so a flag goes in front:
    // NaN, 2, -1 come out as NaN, -1, 2.
    SortBy([&](size_t i) {
      const double number = map.KeyAt(i).GetFloat();
      return std::isnan(number) ? std::pair(false, 0.0) : std::pair(true, number);
    });
  } else if (key->kind == Kind::kString) {
    SortBy([&](size_t i) { return std::string_view(map.KeyAt(i).GetString()); });
  } else if (key == TypeOf<Time>()) {
    SortBy([&](size_t i) { return map.KeyAt(i).Ref<const Time>(); });
  } else {
    // All keys are encoded before the first view is taken, since a growing buffer may move.
    EncodeKeys();
    SortBy([&](size_t i) { return EncodedKey(i); });
  }
}

void CanonicalOrder::Write(absl::FunctionRef<void(size_t position)> write_value) const {
  WriteEntries(
      *encoder_, positions_.size(), [&](size_t rank) { WriteKey(positions_[rank]); },
      [&](size_t rank) { write_value(positions_[rank]); });
}

void CanonicalOrder::WriteKey(size_t position) const {
  // EncodeKeys leaves at least a leading 0 in offsets_, so an empty one means keys sorted by
  // value.
  if (!offsets_.empty()) return encoder_->asis(base::AsBytes(EncodedKey(position)));
  const Value key = map_.KeyAt(position);
  // By way of its sort key, which makes a signalling NaN a quiet one.
  if (key.kind() == Kind::kFloat32) {
    return encoder_->driver().EncodeFloat32(static_cast<float>(key.GetFloat()));
  }
  encoder_->EncodeByKind(key);
}

template <typename SortKey>
void CanonicalOrder::SortBy(SortKey sort_key) {
  const size_t count = map_.Len();
  std::vector<std::pair<decltype(sort_key(0)), size_t>> keyed;
  keyed.reserve(count);
  // The position breaks ties and survives the sort: keys 30, 10, 20 give positions_ 1, 2, 0.
  for (size_t i = 0; i < count; ++i) keyed.emplace_back(sort_key(i), i);
  std::sort(keyed.begin(), keyed.end());
  positions_.reserve(count);
  for (const auto& entry : keyed) positions_.push_back(entry.second);
}

void CanonicalOrder::EncodeKeys() {
  constexpr size_t kBytesPerKey = 16;
  const size_t count = map_.Len();
  encoded_ = Bytes::Make(0, kBytesPerKey * count);
  offsets_.reserve(count + 1);
  offsets_.push_back(0);
  Encoder nested = encoder_->NestedEncoder(encoded_);
  for (size_t i = 0; i < count; ++i) {
    nested.MustEncode(map_.KeyAt(i));
    // Keys of 3 and 5 bytes give offsets_ 0, 3, 8, so the second key is the 5 bytes from 3.
    offsets_.push_back(encoded_.size());
  }
}

std::string_view CanonicalOrder::EncodedKey(size_t position) const {
  const size_t start = offsets_[position];
  return base::AsText(encoded_).substr(start, offsets_[position + 1] - start);
}

}  // namespace codec
