/*
 * Defines the fast paths of the 64 map types with fixed-width signed keys.
 */
#include "codec/fastpath/maps.h"

namespace codec {

CODEC_DEFINE_MAPS(Int8)
CODEC_DEFINE_MAPS(Int16)
CODEC_DEFINE_MAPS(Int32)
CODEC_DEFINE_MAPS(Int64)

}  // namespace codec
