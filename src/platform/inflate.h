#pragma once

#include <cstdint>
#include <memory>

#include "base/bytes.h"
#include "base/stream.h"

namespace platform {

// Yields the data of the raw deflate stream that `source` begins with. A stream that is corrupt or
// cut short is a read failure.
std::unique_ptr<base::Reader> Inflate(std::unique_ptr<base::Reader> source);

// The CRC-32 of zip and gzip, carried on over `bytes`. It starts at 0.
uint32_t Crc32(uint32_t crc, base::ByteView bytes);

}  // namespace platform
