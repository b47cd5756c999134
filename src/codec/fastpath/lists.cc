#include <algorithm>
#include <utility>

#include "codec/decode/growth.h"
#include "codec/fastpath/element.h"
#include "codec/fastpath/fastpath.h"

namespace codec {
namespace {

// Gives `v` its first length for `count` announced elements. The old ones need not survive.
template <typename T>
void Start(Slice<T>& v, int64_t count, DecoderImpl& d) {
  const bool fits = std::cmp_less_equal(count, v.capacity());
  const size_t length = fits ? count : d.FirstLength(count, Element<T>::kSize);
  if (length <= v.capacity()) return v.Recut(length);
  v = Slice<T>::Make(length);
}

// Appends a zero element to `v`, which is to have `count` elements if that is not negative.
template <typename T>
void Extend(Slice<T>& v, int64_t count) {
  const size_t length = v.size();
  if (length == 0 && count < 0) {
    v = Slice<T>::Make(decDefSliceCap);
    return;
  }
  if (length == v.capacity()) {
    v.Reallocate(count < 0 ? 2 * length : std::min<size_t>(4 * length, count));
  }
  v.Recut(length + 1);
  v[length] = T();
}

template <typename T>
Decoded<Slice<T>> DecSlice(Slice<T> v, bool canChange, DecoderImpl& d) {
  // Held so that new storage cannot take the address of the old.
  const Slice<T> given = v;
  decDriver& driver = d.driver();
  const bool esep = d.hasElemSeparators();
  const decSliceHelper sequence(driver);
  if (canChange && sequence.count() > 0) Start(v, sequence.count(), d);

  size_t j = 0;
  for (; sequence.HasElement(j); ++j) {
    const bool beyond = j >= v.size();
    if (beyond && canChange) Extend(v, sequence.count());
    if (beyond && !canChange) d.arrayCannotExpand(v.size(), j + 1);
    if (esep) sequence.ElemContainerState(j);

    if (beyond && !canChange) {
      d.swallow();
    } else if (driver.TryDecodeAsNil()) {
      v[j] = T();
    } else {
      Element<T>::Read(d, v[j]);
    }
  }
  sequence.End();
  if (!canChange) return {std::move(v), false};

  if (v.is_null()) v = Slice<T>::Make(0);
  v.Recut(j);
  const bool changed = j == 0 || j != given.size() || v.data() != given.data();
  return {std::move(v), changed};
}

}  // namespace

Decoded<Bytes> fastpathT::DecSliceUint8V(Bytes v, bool canChange, DecoderImpl& d) {
  return DecSlice(std::move(v), canChange, d);
}

}  // namespace codec
