#pragma once

#include "codec/fastpath/type_lists.h"

namespace codec {

class DecoderImpl;
class EncoderImpl;

// The container to use after decoding, and whether it differs from the one that was passed in.
template <typename Container>
struct Decoded {
  Container value;
  bool changed = false;
};

// The V routines, each of which codes one container type without looking at a descriptor:
// EncSliceInt64V, EncAsMapSliceStringV, DecMapStringBoolV and so on.
//
// A decoder is not called for a nil. Without `canChange` it only fills what `v` has: a list keeps
// its length and drops further elements, and a null map stays null and drops all entries.
struct fastpathT {
#define CODEC_LIST_DECODER(T) \
  static Decoded<Slice<word::T>> DecSlice##T##V(Slice<word::T> v, bool canChange, DecoderImpl& d);
#define CODEC_LIST_ENCODERS(T)                                         \
  static void EncSlice##T##V(const Slice<word::T>& v, EncoderImpl& e); \
  static void EncAsMapSlice##T##V(const Slice<word::T>& v, EncoderImpl& e);
#define CODEC_MAPS(Key) CODEC_VALUE_TYPES(CODEC_MAP, Key)
#define CODEC_MAP(Key, Val)                                                                  \
  static void EncMap##Key##Val##V(const Map<word::Key, word::Val>& v, EncoderImpl& e);       \
  static Decoded<Map<word::Key, word::Val>> DecMap##Key##Val##V(Map<word::Key, word::Val> v, \
                                                                bool canChange, DecoderImpl& d);

  CODEC_ELEMENT_TYPES(CODEC_LIST_DECODER, CODEC_LIST_DECODER)
  CODEC_FASTPATH_TYPES(CODEC_LIST_ENCODERS, CODEC_MAPS)

#undef CODEC_LIST_DECODER
#undef CODEC_LIST_ENCODERS
#undef CODEC_MAPS
#undef CODEC_MAP
};

}  // namespace codec
