/*
 * Defines the fast paths of the 48 map types keyed by Uint, Uintptr or Int.
 */
#include "codec/fastpath/maps.h"

namespace codec {

CODEC_DEFINE_MAPS(Uint)
CODEC_DEFINE_MAPS(Uintptr)
CODEC_DEFINE_MAPS(Int)

}  // namespace codec
