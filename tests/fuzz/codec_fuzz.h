#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include "codec/codec.h"

namespace test {

// Sets the options that all formats have from the end of `data`, and decodes the rest into an Any
// and into a record, from memory and through both stream readers. Aborts unless the three agree,
// and what was decoded can be encoded again as one well-formed value.
void FuzzCodec(FuzzedDataProvider& data, codec::Handle& handle);

}  // namespace test
