// The fast paths of maps. The sources beside this header each define those of a few key types, so
// that they compile in parallel.

#pragma once

#include <concepts>
#include <utility>

#include "base/scope_guard.h"
#include "codec/decode/growth.h"
#include "codec/encode/canonical.h"
#include "codec/encode/sequence.h"
#include "codec/fastpath/element.h"
#include "codec/fastpath/fastpath.h"

namespace codec {

// Writes a null map as nil, which keeps it distinct from an empty one. In canonical order the keys
// are written by CanonicalOrder, and the callback adds only the value belonging to entry `i`.
template <typename K, typename V>
void EncMap(const Map<K, V>& v, EncoderImpl& e) {
  if (v.is_null()) return e.driver().EncodeNil();
  const std::pair<K, V>* entries = v.begin();
  e.driver().WriteMapStart(v.size());
  if (e.options().Canonical) {
    CanonicalOrder(e, ValueOf(v)).Write([&](size_t i) { Element<V>::Write(e, entries[i].second); });
  } else {
    WriteEntries(
        e, v.size(), [&](size_t i) { Element<K>::Write(e, entries[i].first); },
        [&](size_t i) { Element<V>::Write(e, entries[i].second); });
  }
  e.driver().WriteMapEnd();
}

// Reads the value for `key`. Only an Any is decoded into what the map has under that key.
template <typename K, typename V>
V ReadMapValue(Map<K, V>& v, const K& key, DecoderImpl& d) {
  // For other value types nothing of the old value would survive, so the lookup is left out at
  // compile time.
  if constexpr (std::same_as<V, Any>) {
    const bool mapGet = !d.options().MapValueReset && !d.options().InterfaceReset;
    if (Any* existing = mapGet ? v.Find(key) : nullptr) {
      // Moved out and back, for the reasons given in DecodeMapValue.
      Any value = std::move(*existing);
      // Runs only if decoding fails, so that the entry is not left with a moved-from value. On
      // success DecMap stores the returned value itself.
      base::ScopeGuard put_back([&] { v.Set(key, std::move(value)); });
      d.decode(ValueOf(value));
      put_back.Dismiss();
      return value;
    }
  }
  return Element<V>::Read(d);
}

// Merges the entries read into `v`. Only a null map that may be changed is created here and
// reported as changed; entries for an existing map go straight into the storage it shares with the
// caller's.
template <typename K, typename V>
Decoded<Map<K, V>> DecMap(Map<K, V> v, bool canChange, DecoderImpl& d) {
  decDriver& driver = d.driver();
  const bool esep = d.hasElemSeparators();
  const int64_t count = driver.ReadMapStart();
  const bool changed = canChange && v.is_null();
  // The announced count comes from the input, so the first capacity is bounded by FirstLength,
  // given the size of a key and a value together.
  if (changed) v = Map<K, V>::Make(d.FirstLength(count, Element<K>::kSize + Element<V>::kSize));

  for (size_t j = 0; driver.HasElement(count, j); ++j) {
    if (esep) driver.ReadMapElemKey();
    K key = Element<K>::Read(d);
    if constexpr (std::same_as<K, Any>) d.MakeKey(key);
    if (esep) driver.ReadMapElemValue();

    const bool nil = driver.TryDecodeAsNil();
    // Erases instead of storing a zero value. The nil has already been consumed, so the loop can
    // go straight to the next key.
    if (nil && d.options().DeleteOnNilMapValue) {
      v.Erase(key);
      continue;
    }
    V value = nil ? V() : ReadMapValue(v, key, d);
    // A null map that cannot be replaced takes nothing, but the value had to be read first to
    // bring the input to the next key.
    if (v.is_null()) continue;
    // Grows a map made here in steps towards the announced count, as its first capacity may be
    // smaller. Existing maps, and maps without an announced count, leave growth to Set.
    if (changed && count > 0 && v.size() == v.capacity()) {
      v.Reserve(NextCapacity(v.size(), MapGrowthFactor(v.size()), count));
    }
    v.Set(std::move(key), std::move(value));
  }
  driver.ReadMapEnd();
  return {std::move(v), changed};
}

// Passes on whether the target can be set, and assigns only a newly made map; otherwise the target
// already has the entries.
template <typename M>
void DecMapInto(Value rv, DecoderImpl& d, Decoded<M> (*routine)(M, bool, DecoderImpl&)) {
  M& target = rv.Underlying().Ref<M>();
  auto [map, changed] = routine(target, rv.CanSet(), d);
  if (changed) target = std::move(map);
}

}  // namespace codec

// Defines the descriptors and the routines of the 16 map types with one key type.
#define CODEC_DEFINE_MAPS(Key) CODEC_VALUE_TYPES(CODEC_DEFINE_MAP, Key)

// For one pair of types: the instantiation of the descriptor that table.cc declares extern, the
// typed V routines, and the R methods that unwrap a Value for them.
#define CODEC_DEFINE_MAP(Key, Val)                                                                 \
  template const Type* TypeOf<Map<word::Key, word::Val>>();                                        \
  void fastpathT::EncMap##Key##Val##V(const Map<word::Key, word::Val>& v, EncoderImpl& e) {        \
    EncMap(v, e);                                                                                  \
  }                                                                                                \
  void EncoderImpl::fastpathEncMap##Key##Val##R(const codecFnInfo&, Value rv) {                    \
    fastpathT::EncMap##Key##Val##V(rv.Underlying().Ref<const Map<word::Key, word::Val>>(), *this); \
  }                                                                                                \
  Decoded<Map<word::Key, word::Val>> fastpathT::DecMap##Key##Val##V(                               \
      Map<word::Key, word::Val> v, bool canChange, DecoderImpl& d) {                               \
    return DecMap(std::move(v), canChange, d);                                                     \
  }                                                                                                \
  void DecoderImpl::fastpathDecMap##Key##Val##R(const codecFnInfo&, Value rv) {                    \
    DecMapInto(rv, *this, fastpathT::DecMap##Key##Val##V);                                         \
  }
