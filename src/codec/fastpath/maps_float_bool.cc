/*
 * Defines the fast paths of the 48 map types with floating-point or bool keys.
 */
#include "codec/fastpath/maps.h"

namespace codec {

CODEC_DEFINE_MAPS(Float32)
CODEC_DEFINE_MAPS(Float64)
CODEC_DEFINE_MAPS(Bool)

}  // namespace codec
