#pragma once

#include "codec/type_info.h"

namespace codec {

// Fills in what `info` says about the record type `info.rt`, from the tags that `table` reads.
void CollectFields(const TypeInfos& table, typeInfo& info);

}  // namespace codec
