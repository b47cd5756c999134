// Encodes and decodes C++ values as MessagePack or JSON. docs/codec.md is the guide.

#pragma once

#include "codec/decoder.h"
#include "codec/encoder.h"
#include "codec/io/streams.h"
#include "codec/json/handle.h"
#include "codec/msgpack/handle.h"
#include "codec/raw.h"
#include "codec/reflect/type_of.h"
#include "codec/type_info.h"
