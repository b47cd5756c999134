#include "codec/encode/canonical.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

namespace codec {

CanonicalOrder::CanonicalOrder(EncoderImpl& encoder, Value map) : encoder_(&encoder), map_(map) {
  const Type* key = map.type()->key();
  if (IsSigned(key->kind)) {
    SortBy([&](size_t i) { return map.KeyAt(i).GetInt(); });
  } else if (IsUnsigned(key->kind) || key->kind == Kind::kBool) {
    SortBy([&](size_t i) { return map.KeyAt(i).GetUint(); });
  } else if (IsFloat(key->kind)) {
    SortBy([&](size_t i) {
      const double number = map.KeyAt(i).GetFloat();
      return std::isnan(number) ? std::pair(false, 0.0) : std::pair(true, number);
    });
  } else if (key->kind == Kind::kString) {
    SortBy([&](size_t i) { return std::string_view(map.KeyAt(i).GetString()); });
  } else if (key == TypeOf<Time>()) {
    SortBy([&](size_t i) { return map.KeyAt(i).Ref<const Time>(); });
  } else {
    EncodeKeys();
    SortBy([&](size_t i) { return EncodedKey(i); });
  }
}

void CanonicalOrder::WriteKey(size_t rank) const {
  const size_t position = PositionAt(rank);
  if (offsets_.empty()) return encoder_->EncodeByKind(map_.KeyAt(position));
  encoder_->asis(base::AsBytes(EncodedKey(position)));
}

template <typename SortKey>
void CanonicalOrder::SortBy(SortKey sort_key) {
  const size_t count = map_.Len();
  std::vector<std::pair<decltype(sort_key(0)), size_t>> keyed;
  keyed.reserve(count);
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
    offsets_.push_back(encoded_.size());
  }
}

std::string_view CanonicalOrder::EncodedKey(size_t position) const {
  const size_t start = offsets_[position];
  return base::AsText(encoded_).substr(start, offsets_[position + 1] - start);
}

}  // namespace codec
