/*
 * Defines the fast paths of the 32 map types whose keys are Any or strings.
 */
#include "codec/fastpath/maps.h"

namespace codec {

CODEC_DEFINE_MAPS(Intf)
CODEC_DEFINE_MAPS(String)

}  // namespace codec
