// Coding a container as the codec would if it had no fast path for it.

#pragma once

#include "codec/codec.h"
#include "codec/decode/decoder_impl.h"
#include "codec/encode/encoder_impl.h"

namespace test {

inline codec::Bytes EncodeByGeneralPath(codec::Value value, const codec::Handle& handle) {
  codec::Bytes out;
  codec::EncoderImpl encoder(handle);
  encoder.ResetBytes(out);
  encoder.encodeValue(value, nullptr, false);
  encoder.writer().atEndOfEncode();
  return out;
}

inline void DecodeByGeneralPath(codec::Value target, base::ByteView input,
                                const codec::Handle& handle) {
  codec::DecoderImpl decoder(handle);
  decoder.ResetBytes(input);
  decoder.decodeValue(target, nullptr, false);
}

}  // namespace test
