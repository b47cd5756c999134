/*
 * Builds the table that leads from a container type to its fast encode and decode methods, and
 * dispatches through it. The rows are fixed at compile time; the first call of fastpathAV resolves
 * their descriptors and sorts them by address, and lookups then search by halving.
 */
#include "codec/fastpath/table.h"

#include <algorithm>
#include <functional>

#include "codec/decode/decoder_impl.h"
#include "codec/encode/encoder_impl.h"
#include "codec/fastpath/type_lists.h"

namespace codec {

// The descriptors of the maps are compiled with their routines.
#define CODEC_EXTERN_MAPS(K) CODEC_VALUE_TYPES(CODEC_EXTERN_MAP, K)
#define CODEC_EXTERN_MAP(K, V) extern template const Type* TypeOf<Map<word::K, word::V>>();
CODEC_FASTPATH_TYPES(CODEC_SKIP, CODEC_EXTERN_MAPS)

namespace {

// Holds the function that yields the descriptor, not the descriptor itself, so that the rows can
// be constexpr.
struct Row {
  TypeRef type;
  EncodeFn encfn;
  DecodeFn decfn;
};

#define CODEC_LIST_ROW(T)                                        \
  {TypeOf<Slice<word::T>>, &EncoderImpl::fastpathEncSlice##T##R, \
   &DecoderImpl::fastpathDecSlice##T##R},
#define CODEC_MAP_ROWS(K) CODEC_VALUE_TYPES(CODEC_MAP_ROW, K)
#define CODEC_MAP_ROW(K, V)                                              \
  {TypeOf<Map<word::K, word::V>>, &EncoderImpl::fastpathEncMap##K##V##R, \
   &DecoderImpl::fastpathDecMap##K##V##R},

constexpr auto kRows = std::to_array<Row>({CODEC_FASTPATH_TYPES(CODEC_LIST_ROW, CODEC_MAP_ROWS)});
static_assert(kRows.size() == fastpathA().size());

// Addresses have no order at compile time, so the sorting has to wait for the first use.
fastpathA SortedTable() {
  fastpathA table{};
  std::ranges::transform(kRows, table.begin(), [](const Row& row) {
    return fastpathE{row.type(), row.encfn, row.decfn};
  });
  std::ranges::sort(table, std::less(), &fastpathE::rt);
  return table;
}

}  // namespace

int fastpathA::index(const Type* rtid) const {
  const auto* found = std::ranges::lower_bound(*this, rtid, std::less(), &fastpathE::rt);
  return found != end() && found->rt == rtid ? static_cast<int>(found - begin()) : -1;
}

const fastpathE* fastpathA::Find(const Type* rtid) const {
  const int position = index(rtid);
  return position < 0 ? nullptr : &(*this)[position];
}

const fastpathA& fastpathAV() {
  // Initialized once, even if several threads make the first call together.
  static const fastpathA table = SortedTable();
  return table;
}

// Passes empty facts, so a list is written as a list here and not as a map.
bool fastpathEncodeTypeSwitch(Value iv, EncoderImpl& e) {
  const fastpathE* entry = fastpathAV().Find(iv.type());
  if (entry == nullptr) return false;
  (e.*entry->encfn)({}, iv);
  return true;
}

// A list that cannot be set is decoded like a fixed array. The map methods ignore these facts and
// ask the value itself.
bool fastpathDecodeTypeSwitch(Value iv, DecoderImpl& d) {
  const fastpathE* entry = fastpathAV().Find(iv.type());
  if (entry == nullptr) return false;
  (d.*entry->decfn)({.seq = iv.CanSet() ? seqTypeNone : seqTypeArray}, iv);
  return true;
}

bool fastpathDecodeSetZeroTypeSwitch(Value iv) {
  if (!iv.CanSet()) return false;
  // Byte strings have no row in the table, so they are named here.
  if (iv.type() != TypeOf<Bytes>() && fastpathAV().index(iv.type()) < 0) return false;
  iv.SetZero();
  return true;
}

}  // namespace codec
