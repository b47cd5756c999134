// The fast paths of lists.

#include <algorithm>
#include <utility>

#include "codec/decode/growth.h"
#include "codec/encode/sequence.h"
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
  if (length == v.capacity()) v.Reallocate(NextCapacity(length, 2, count));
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
    } else if constexpr (std::same_as<T, Any>) {
      d.decode(ValueOf(v[j]));
    } else {
      v[j] = Element<T>::Read(d);
    }
  }
  sequence.End();
  if (!canChange) return {std::move(v), false};

  if (v.is_null()) v = Slice<T>::Make(0);
  v.Recut(j);
  const bool changed = j == 0 || j != given.size() || v.data() != given.data();
  return {std::move(v), changed};
}

// A fixed array comes as a list over its elements. A list that is only held cannot be replaced
// either, but may be decoded as if it could; it then receives as many elements as it has.
template <typename T>
void DecSliceInto(const codecFnInfo& f, Value rv, DecoderImpl& d,
                  Decoded<Slice<T>> (*routine)(Slice<T>, bool, DecoderImpl&)) {
  auto& target = rv.Underlying().Ref<Slice<T>>();
  auto [list, changed] = routine(target, f.seq != seqTypeArray, d);
  if (!changed) return;
  if (rv.CanSet()) {
    target = std::move(list);
  } else if (list.data() != target.data()) {
    std::move(list.begin(), list.begin() + std::min(list.size(), target.size()), target.begin());
  }
}

template <typename T>
void EncSlice(const Slice<T>& v, EncoderImpl& e) {
  if (v.is_null()) return e.driver().EncodeNil();
  WriteArray(e, v.size(),
             [&e, elements = v.data()](size_t i) { Element<T>::Write(e, elements[i]); });
}

template <typename T>
void EncAsMapSlice(const Slice<T>& v, EncoderImpl& e) {
  WriteListAsMap(e, v.size(), [&](size_t i) { Element<T>::Write(e, v[i]); });
}

}  // namespace

#define CODEC_DEFINE_LIST_DECODER(T)                                                  \
  Decoded<Slice<word::T>> fastpathT::DecSlice##T##V(Slice<word::T> v, bool canChange, \
                                                    DecoderImpl& d) {                 \
    return DecSlice(std::move(v), canChange, d);                                      \
  }

#define CODEC_DEFINE_LIST(T)                                                                  \
  CODEC_DEFINE_LIST_DECODER(T)                                                                \
  void DecoderImpl::fastpathDecSlice##T##R(const codecFnInfo& f, Value rv) {                  \
    DecSliceInto(f, rv, *this, fastpathT::DecSlice##T##V);                                    \
  }                                                                                           \
  void fastpathT::EncSlice##T##V(const Slice<word::T>& v, EncoderImpl& e) { EncSlice(v, e); } \
  void fastpathT::EncAsMapSlice##T##V(const Slice<word::T>& v, EncoderImpl& e) {              \
    EncAsMapSlice(v, e);                                                                      \
  }                                                                                           \
  void EncoderImpl::fastpathEncSlice##T##R(const codecFnInfo& f, Value rv) {                  \
    const bool as_map = f.ti != nullptr && f.ti->mbs;                                         \
    const auto routine = as_map ? fastpathT::EncAsMapSlice##T##V : fastpathT::EncSlice##T##V; \
    routine(rv.Underlying().Ref<const Slice<word::T>>(), *this);                              \
  }

CODEC_ELEMENT_TYPES(CODEC_DEFINE_LIST, CODEC_DEFINE_LIST_DECODER)

}  // namespace codec
