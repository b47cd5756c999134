/*
 * Defines the fast paths of the 64 map types with fixed-width unsigned keys.
 */
#include "codec/fastpath/maps.h"

namespace codec {

CODEC_DEFINE_MAPS(Uint8)
CODEC_DEFINE_MAPS(Uint16)
CODEC_DEFINE_MAPS(Uint32)
CODEC_DEFINE_MAPS(Uint64)

}  // namespace codec
